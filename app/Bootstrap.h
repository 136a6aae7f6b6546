#pragma once
// What every entry point that starts the game does before it plays (the desktop executable and
// its balance, soak and level-map commands, the web page, the fuzz targets and the benches): the
// game's component types registered, the asset folder opened with its build list, the start
// scene found by name, and the events bus observer unhooked however a run ends.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/AssetFolder.h"

namespace app {

struct GameAssets {
    std::shared_ptr<engine::AssetFolder> folder;
    std::vector<std::string> build;  // the scene paths of the build list, in order
};

// Registers the game's types (a second call changes nothing) and opens `assetsDir` with its
// build list. The folder's or the list's problem is thrown as the loader throws it.
GameAssets OpenGameAssets(const std::filesystem::path& assetsDir);

// The same; the problem is said in `error` and nothing is returned.
std::optional<GameAssets> TryOpenGameAssets(const std::filesystem::path& assetsDir,
                                            std::string& error);

// The scene name of a build path: its file name without folder and extension.
std::string SceneNameOf(const std::string& path);

// The build index of the scene named `scene` (0 when no name is given), or -1 with `error`
// naming the scenes there are.
int FindStartScene(const std::vector<std::string>& build, const std::string& scene,
                   std::string& error);

// Unhooks the report's bus observer when the run that hooked it ends, by return or by throw.
struct ObserverGuard {
    ObserverGuard() = default;
    ObserverGuard(const ObserverGuard&) = delete;
    ObserverGuard& operator=(const ObserverGuard&) = delete;
    ~ObserverGuard();
};

}  // namespace app
