// The floors of engine/: the source files of a folder include only the folders allowed below
// it, so that core's objects and the runtime stay buildable and testable without the
// subsystems that sit on top of them. Reads the source tree the tests were built from.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The part of the tree a quoted include names: "engine/<folder>" for a file in a folder of the
// runtime, "engine" for a file at its top (EngineTypes), else the first folder of the path
// (framework, game, app, tests). Angle-bracket includes are the system's and libraries'.
std::string IncludedPart(const std::string& path) {
    const size_t first = path.find('/');
    if (first == std::string::npos) return path;
    const std::string top = path.substr(0, first);
    if (top != "engine") return top;
    const size_t second = path.find('/', first + 1);
    return second == std::string::npos ? "engine" : path.substr(0, second);
}

struct Violation {
    std::string file;
    int line;
    std::string include;
};

// The quoted includes of `text` (the contents of `file`) that name a part not in `allowed`.
std::vector<Violation> ViolationsIn(const std::string& file, const std::string& text,
                                    const std::set<std::string>& allowed) {
    static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<Violation> out;
    std::istringstream in(text);
    std::string lineText;
    int line = 0;
    while (std::getline(in, lineText)) {
        ++line;
        std::smatch m;
        if (!std::regex_search(lineText, m, include)) continue;
        if (!allowed.count(IncludedPart(m[1].str()))) out.push_back({file, line, m[1].str()});
    }
    return out;
}

struct FloorRule {
    const char* folder;
    std::set<std::string> allowed;
};

// core holds objects, components, time, tasks and reflection and names nothing built on it;
// input reads touches; the runtime assembles them with the platform and the store.
const FloorRule kRules[] = {
    {"engine/core", {"engine/core"}},
    {"engine/input", {"engine/core", "engine/input"}},
    {"engine/runtime", {"engine/core", "engine/input", "engine/platform", "engine/runtime"}},
};

TEST(EngineLayers, EachFloorIncludesOnlyTheFloorsBelowIt) {
    const fs::path root = MASKRUN_SOURCE_DIR;
    for (const FloorRule& rule : kRules) {
        SCOPED_TRACE(rule.folder);
        const fs::path folder = root / rule.folder;
        ASSERT_TRUE(fs::is_directory(folder)) << folder;
        int files = 0;
        std::vector<Violation> found;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".h" && ext != ".cpp") continue;
            ++files;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string name = fs::relative(entry.path(), root).generic_string();
            for (Violation& v : ViolationsIn(name, text.str(), rule.allowed))
                found.push_back(std::move(v));
        }
        // A wrong source path must not pass as a clean floor.
        EXPECT_GT(files, 1) << "no sources read under " << folder;
        for (const Violation& v : found)
            ADD_FAILURE() << v.file << ":" << v.line << " includes \"" << v.include << "\"";
    }
}

TEST(EngineLayers, TheCheckReadsIncludesAsTheCompilerDoes) {
    const std::set<std::string> coreOnly = {"engine/core"};
    struct Case {
        const char* text;
        bool violates;
    };
    const Case cases[] = {
        {"#include \"engine/core/Time.h\"", false},
        {"#include \"engine/runtime/Runtime.h\"", true},
        {"  #  include \"engine/input/TouchInput.h\"  // indented", true},
        {"#include \"engine/EngineTypes.h\"", true},
        {"#include \"framework/EventBus.h\"", true},
        {"#include \"game/flow/LevelFlow.h\"", true},
        {"#include <vector>", false},
        {"// #include \"engine/render/Mesh.h\"", false},
        {"#include \"engine/corelike/Thing.h\"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = std::string("#pragma once\n") + c.text + "\n";
        const auto found = ViolationsIn("engine/core/X.h", text, coreOnly);
        ASSERT_EQ(found.size(), c.violates ? 1u : 0u);
        if (c.violates) {
            EXPECT_EQ(found.front().line, 2);
        }
    }
}

}  // namespace
