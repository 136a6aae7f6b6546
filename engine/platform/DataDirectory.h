#pragma once
// Where the game keeps its data: the directory given on the command line, else
// $XDG_DATA_HOME/maskrun, else ~/.local/share/maskrun.
#include <filesystem>
#include <string>

namespace engine {

class DataDirectory {
public:
    static std::filesystem::path Resolve(const std::string& fromCommandLine);
    // The prefs store's file inside a data directory.
    static std::filesystem::path PrefsFile(const std::filesystem::path& dataDir) {
        return dataDir / "prefs.db";
    }
};

}  // namespace engine
