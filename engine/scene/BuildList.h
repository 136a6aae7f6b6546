#pragma once
// BuildList: the ordered scene paths of the game, read from "build.json" in the assets root
// ({"scenes": ["scenes/Start.scene", ...]}). A scene's build index is its place in the list.
#include <string>
#include <vector>

namespace engine {

class AssetFolder;

struct BuildList {
    // Every path is checked to end in ".scene" and to exist; throws SceneError with every
    // problem found.
    static std::vector<std::string> Load(const AssetFolder& assets);
};

}  // namespace engine
