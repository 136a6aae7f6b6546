#include "engine/platform/DataDirectory.h"

#include <cstdlib>

namespace engine {

std::filesystem::path DataDirectory::Resolve(const std::string& fromCommandLine) {
    if (!fromCommandLine.empty()) return std::filesystem::path(fromCommandLine);
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg) / "maskrun";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "maskrun";
    }
    // No home at all (a bare service account): the working directory.
    return std::filesystem::path(".maskrun");
}

}  // namespace engine
