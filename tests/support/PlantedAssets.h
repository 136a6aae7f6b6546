#pragma once
// A copy of the shipped assets in `dir`/assets with one text replaced in one scene file, for
// tests that plant a fault in a level and run the executable on the copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

inline std::filesystem::path PlantedAssets(const std::filesystem::path& dir,
                                           const std::string& scene, const std::string& from,
                                           const std::string& to) {
    namespace fs = std::filesystem;
    const fs::path copy = dir / "assets";
    fs::remove_all(copy);
    fs::copy(MASKRUN_ASSETS_DIR, copy, fs::copy_options::recursive);
    const fs::path file = copy / scene;
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    std::string s = text.str();
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << "the fault cannot be planted: " << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    std::ofstream(file) << s;
    return copy;
}

}  // namespace testsupport
