// The folders of game/ form no cycle through their includes, apart from the listed includes
// below: the side channels through which one object is addressed on the process-wide bus (a
// static of one folder written by another just before a raise), and any coupling listed as not
// yet untangled (none is). A new include that closes a cycle fails here, naming the folders and
// files.
// Reads the source tree the tests were built from.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Include {
    std::string file;     // "game/mask/Collector.cpp"
    std::string include;  // "game/course/NewItemTextController.h"
};

// The folder of game/ a path lies in: "mask" for "game/mask/X.h", "game" for a file at the top.
std::string FolderOf(const std::string& path) {
    const size_t first = path.find('/');
    const size_t second = path.find('/', first + 1);
    return second == std::string::npos ? "game" : path.substr(first + 1, second - first - 1);
}

// The includes between two different folders of game/, read from every source of game/.
std::vector<Include> CrossFolderIncludes(const fs::path& root) {
    static const std::regex include(R"(^\s*#\s*include\s*"(game/[^"]+)\")");
    std::vector<Include> out;
    for (const auto& entry : fs::recursive_directory_iterator(root / "game")) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        const std::string file = fs::relative(entry.path(), root).generic_string();
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            if (FolderOf(m[1].str()) != FolderOf(file)) out.push_back({file, m[1].str()});
        }
    }
    return out;
}

struct Listed {
    const char* file;
    const char* include;
    const char* why;
};

// Side channels: a raiser in one folder writes the number or point of the object it means into
// a static of another folder's class, then raises; listeners read it during the raise.
const Listed kSideChannels[] = {
    {"game/mask/Collector.cpp", "game/course/NewItemTextController.h",
     "NewItemTextController::Position: where the value pop-up of a pick-up appears"},
    {"game/mask/ItemValueCounter.cpp", "game/course/NewItemTextController.h",
     "NewItemTextController::Position: where the value pop-up of a mask appears"},
    {"game/mask/ItemValueCounter.cpp", "game/course/OrvEventTrigger.h",
     "OrvEventTrigger::TriggerAutoIndex: the mask that entered a trigger"},
    {"game/mask/JiggleController.cpp", "game/course/OrvEventTrigger.h",
     "OrvEventTrigger::TriggerAutoIndex: the mask whose sway a trigger stops"},
    {"game/mask/MaskAnimator.cpp", "game/course/OrvEventTrigger.h",
     "OrvEventTrigger::TriggerAutoIndex: the mask that loses a piece"},
    {"game/mask/MaterialSelector.cpp", "game/course/OrvEventTrigger.h",
     "OrvEventTrigger::TriggerAutoIndex: the mask whose material a trigger sets"},
    {"game/flow/Ads.cpp", "game/ui/SuccessUI.h",
     "SuccessUI::CurrentLoadedLevel: the level the ad pacing gates the first interstitial on"},
};

// Couplings between folders that still close a cycle, each a place to untangle; none is left,
// and a new one belongs here only with the reason it cannot be untangled yet.
const std::vector<Listed> kNotYetUntangled = {};

using Graph = std::map<std::string, std::map<std::string, std::string>>;  // from → to → file

Graph FolderGraph(const std::vector<Include>& includes, const std::set<std::string>& left) {
    Graph g;
    for (const Include& i : includes) {
        if (left.count(i.file + " -> " + i.include)) continue;
        g[FolderOf(i.file)].emplace(FolderOf(i.include), i.file + " includes " + i.include);
    }
    return g;
}

// One cycle of the graph as its folders and the include of each step, or empty when none.
std::vector<std::string> FindCycle(const Graph& g) {
    std::map<std::string, int> state;  // 0 unseen, 1 on the path, 2 done
    std::vector<std::string> path;
    std::vector<std::string> cycle;
    std::function<bool(const std::string&)> visit = [&](const std::string& node) {
        state[node] = 1;
        path.push_back(node);
        if (auto it = g.find(node); it != g.end()) {
            for (const auto& [to, how] : it->second) {
                if (state[to] == 1) {
                    auto from = std::find(path.begin(), path.end(), to);
                    for (auto p = from; p != path.end(); ++p) {
                        const auto& next = std::next(p) == path.end() ? to : *std::next(p);
                        cycle.push_back(*p + " -> " + next + " (" + g.at(*p).at(next) + ")");
                    }
                    return true;
                }
                if (state[to] == 0 && visit(to)) return true;
            }
        }
        path.pop_back();
        state[node] = 2;
        return false;
    };
    for (const auto& [node, edges] : g) {
        if (state[node] == 0 && visit(node)) return cycle;
    }
    return {};
}

std::set<std::string> ListedKeys() {
    std::set<std::string> keys;
    for (const Listed& l : kSideChannels)
        keys.insert(std::string(l.file) + " -> " + l.include);
    for (const Listed& l : kNotYetUntangled)
        keys.insert(std::string(l.file) + " -> " + l.include);
    return keys;
}

class GameFolders : public ::testing::Test {
protected:
    void SetUp() override {
        includes = CrossFolderIncludes(MASKRUN_SOURCE_DIR);
        // A wrong source path must not pass as a tree without cycles.
        ASSERT_GT(includes.size(), 20u) << "no includes read under " << MASKRUN_SOURCE_DIR;
    }
    std::vector<Include> includes;
};

TEST_F(GameFolders, NoCycleApartFromTheListedIncludes) {
    const std::vector<std::string> cycle = FindCycle(FolderGraph(includes, ListedKeys()));
    std::string text;
    for (const std::string& step : cycle)
        text += "\n  " + step;
    EXPECT_TRUE(cycle.empty()) << "the folders of game/ form a cycle:" << text;
}

TEST_F(GameFolders, EveryListedIncludeIsStillThere) {
    std::set<std::string> present;
    for (const Include& i : includes)
        present.insert(i.file + " -> " + i.include);
    // An untangled coupling leaves the list with it, so the list cannot hide a new one.
    for (const std::string& key : ListedKeys())
        EXPECT_TRUE(present.count(key)) << key << " is listed but no longer in the tree";
}

TEST_F(GameFolders, APlantedUpwardIncludeClosesACycle) {
    // The art is the lowest folder; art reaching the interface closes art → ui → course → art.
    std::vector<Include> planted = includes;
    planted.push_back({"game/art/Planted.cpp", "game/ui/SuccessUI.h"});
    const std::vector<std::string> cycle = FindCycle(FolderGraph(planted, ListedKeys()));
    ASSERT_FALSE(cycle.empty());
    std::string text;
    for (const std::string& step : cycle)
        text += step + "\n";
    EXPECT_NE(text.find("game/art/Planted.cpp includes game/ui/SuccessUI.h"), std::string::npos)
        << text;
}

}  // namespace
