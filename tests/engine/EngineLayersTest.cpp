// The floors of the build: the sources of each floor include only the floors it links
// (cmake/EngineFloors.cmake, the table the libraries are made from), so that no floor needs one
// above it to compile and the link of each floor's library refuses an upward call. Reads the
// source tree the tests were built from.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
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

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The part of the tree a floor of the build table is: an engine folder, the top of engine/, or
// the framework or the game.
std::string PartOfFloor(const std::string& floor) {
    if (floor == "engine" || floor == "framework" || floor == "game") return floor;
    return "engine/" + floor;
}

struct Floor {
    std::string part;
    std::set<std::string> allowed;  // itself and every floor below it that it links
};

// The floors of cmake/EngineFloors.cmake from the bottom, each with what it may include: the
// floors it names and, through them, theirs. A floor may name only floors before it, so the
// table cannot hide a cycle.
std::vector<Floor> FloorsOf(const std::string& table) {
    static const std::regex order(R"(set\(MASKRUN_FLOORS\s+([^)]*)\))");
    static const std::regex uses(R"(set\(MASKRUN_FLOOR_USES_(\w+)\s*([^)]*)\))");
    std::smatch m;
    if (!std::regex_search(table, m, order)) {
        ADD_FAILURE() << "no MASKRUN_FLOORS in the floor table";
        return {};
    }
    std::map<std::string, std::vector<std::string>> used;
    for (auto it = std::sregex_iterator(table.begin(), table.end(), uses);
         it != std::sregex_iterator(); ++it) {
        std::istringstream names((*it)[2].str());
        std::string name;
        while (names >> name)
            if (name != "\"\"") used[(*it)[1].str()].push_back(name);
    }
    std::vector<Floor> floors;
    std::map<std::string, size_t> index;
    std::istringstream names(m[1].str());
    std::string name;
    while (names >> name) {
        Floor floor{PartOfFloor(name), {PartOfFloor(name)}};
        for (const std::string& below : used[name]) {
            auto at = index.find(below);
            if (at == index.end()) {
                ADD_FAILURE() << name << " uses " << below << ", which is not a floor below it";
                continue;
            }
            floor.allowed.insert(floors[at->second].allowed.begin(),
                                 floors[at->second].allowed.end());
        }
        index[name] = floors.size();
        floors.push_back(std::move(floor));
    }
    return floors;
}

std::vector<Floor> BuildFloors() {
    return FloorsOf(ReadFile(fs::path(MASKRUN_SOURCE_DIR) / "cmake" / "EngineFloors.cmake"));
}

// The sources of a floor: the files of its folder, or for the top of engine/ only those directly
// in it (its folders are the floors below).
std::vector<fs::path> SourcesOf(const fs::path& root, const std::string& part) {
    std::vector<fs::path> out;
    const auto take = [&](const fs::path& p) {
        const std::string ext = p.extension().string();
        if (ext == ".h" || ext == ".cpp") out.push_back(p);
    };
    if (part == "engine") {
        for (const auto& entry : fs::directory_iterator(root / part))
            if (entry.is_regular_file()) take(entry.path());
    } else {
        for (const auto& entry : fs::recursive_directory_iterator(root / part))
            take(entry.path());
    }
    return out;
}

TEST(EngineLayers, EachFloorIncludesOnlyTheFloorsItLinks) {
    const fs::path root = MASKRUN_SOURCE_DIR;
    const std::vector<Floor> floors = BuildFloors();
    ASSERT_GT(floors.size(), 10u);
    for (const Floor& floor : floors) {
        SCOPED_TRACE(floor.part);
        ASSERT_TRUE(fs::is_directory(root / floor.part)) << root / floor.part;
        const std::vector<fs::path> sources = SourcesOf(root, floor.part);
        // A wrong source path must not pass as a clean floor.
        EXPECT_GE(sources.size(), 1u) << "no sources read under " << floor.part;
        for (const fs::path& path : sources) {
            const std::string name = fs::relative(path, root).generic_string();
            for (const Violation& v : ViolationsIn(name, ReadFile(path), floor.allowed))
                ADD_FAILURE() << v.file << ":" << v.line << " includes \"" << v.include << "\"";
        }
    }
}

TEST(EngineLayers, EveryEngineFolderIsAFloor) {
    const fs::path root = MASKRUN_SOURCE_DIR;
    std::set<std::string> parts;
    for (const Floor& floor : BuildFloors())
        parts.insert(floor.part);
    for (const auto& entry : fs::directory_iterator(root / "engine")) {
        if (!entry.is_directory()) continue;
        const std::string part = "engine/" + entry.path().filename().string();
        EXPECT_TRUE(parts.count(part)) << part << " is in no floor of cmake/EngineFloors.cmake";
    }
}

TEST(EngineLayers, TheTableGivesEachFloorWhatItsFloorsBelowGive) {
    const std::vector<Floor> floors = FloorsOf(R"(
set(MASKRUN_FLOORS
  core runtime ui engine)
set(MASKRUN_FLOOR_USES_core "")
set(MASKRUN_FLOOR_USES_runtime core)
set(MASKRUN_FLOOR_USES_ui runtime)
set(MASKRUN_FLOOR_USES_engine ui)
)");
    ASSERT_EQ(floors.size(), 4u);
    EXPECT_EQ(floors[0].allowed, (std::set<std::string>{"engine/core"}));
    EXPECT_EQ(floors[2].allowed,
              (std::set<std::string>{"engine/core", "engine/runtime", "engine/ui"}));
    EXPECT_EQ(floors[3].part, "engine");
    EXPECT_EQ(floors[3].allowed.count("engine/core"), 1u);
}

TEST(EngineLayers, AFloorThatUsesOneAboveItIsRefused) {
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        const std::vector<Floor> floors = FloorsOf(R"(
set(MASKRUN_FLOORS core runtime)
set(MASKRUN_FLOOR_USES_core runtime)
set(MASKRUN_FLOOR_USES_runtime core)
)");
        // core may not reach runtime through the table.
        ASSERT_EQ(floors.size(), 2u);
        EXPECT_EQ(floors[0].allowed.count("engine/runtime"), 0u);
    }
    ASSERT_EQ(failures.size(), 1);
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("core uses runtime"),
              std::string::npos);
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
