#pragma once
// SceneLoader: reads scene files (*.scene) and template files (*.template) from the assets
// folder into object trees the runtime adopts whole. Every problem of a file is collected and
// reported with its file, object, component and field; a file with any problem yields no tree.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/core/ObjectTree.h"

namespace engine {

class AssetFolder;
class Runtime;

class SceneLoader {
public:
    explicit SceneLoader(std::shared_ptr<const AssetFolder> assets);

    // Throw SceneError: what() is the first problem, Problems() all of them.
    ObjectTree LoadScene(const std::string& path) const;
    ObjectTree LoadTemplate(const AssetRef& asset) const;
    // Every problem of a scene file, in file order; empty when it loads.
    std::vector<std::string> Validate(const std::string& path) const;
    // Makes this loader the runtime's scene and template loader.
    void Install(Runtime& runtime) const;

private:
    std::shared_ptr<const AssetFolder> assets_;
};

}  // namespace engine
