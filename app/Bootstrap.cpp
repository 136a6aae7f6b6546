/*
 * Opens the game's assets for an entry point and finds the scene it starts with. Failure to open
 * leaves OpenGameAssets as an exception, while TryOpenGameAssets wraps that call and hands back
 * text and an empty optional.
 */
#include "app/Bootstrap.h"

#include <exception>

#include "engine/core/CloseMatch.h"
#include "engine/scene/BuildList.h"
#include "framework/Events.h"
#include "game/GameTypes.h"

namespace app {

GameAssets OpenGameAssets(const std::filesystem::path& assetsDir) {
    game::RegisterGameTypes();
    GameAssets assets;
    assets.folder = std::make_shared<engine::AssetFolder>(assetsDir);
    assets.build = engine::BuildList::Load(*assets.folder);
    return assets;
}

std::optional<GameAssets> TryOpenGameAssets(const std::filesystem::path& assetsDir,
                                            std::string& error) {
    try {
        return OpenGameAssets(assetsDir);
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

std::string SceneNameOf(const std::string& path) {
    std::string name = path;
    // The folder goes first, so that a dot in a folder name is not taken for the extension:
    // "a.b/Level" gives "Level", not "a".
    if (auto slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
    if (auto dot = name.rfind('.'); dot != std::string::npos) name = name.substr(0, dot);
    return name;
}

int FindStartScene(const std::vector<std::string>& build, const std::string& scene,
                   std::string& error) {
    if (scene.empty()) return 0;
    int index = -1;
    std::vector<std::string> names;
    for (size_t i = 0; i < build.size(); ++i) {
        names.push_back(SceneNameOf(build[i]));
        // No early exit on a match: the error text needs the full list of names, and of duplicate
        // names the last one wins.
        if (names.back() == scene) index = static_cast<int>(i);
    }
    if (index < 0) error = engine::UnknownSceneMessage(scene, names);
    return index;
}

ObserverGuard::~ObserverGuard() {
    OrvGameBase::Events::SetRaiseObserver(nullptr);
}

}  // namespace app
