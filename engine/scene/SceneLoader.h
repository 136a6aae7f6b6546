#pragma once
// SceneLoader: reads scene files (*.scene) and template files (*.template) from the assets
// folder into object trees the runtime adopts whole. Every problem of a file is collected and
// reported with its file, object, component and field; a file with any problem yields no tree.
// Copies of a loader share one cache of parsed files, built templates and the built trees of
// the scenes loaded again: a file is parsed again only once it was edited (ClearCache drops it
// all at once).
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
    // Makes this loader the runtime's scene and template loader. Each scene load first drops
    // the built templates whose files were edited since they were built.
    void Install(Runtime& runtime) const;
    // Forgets every parsed file and built template, so the next load reads all files again.
    void ClearCache() const;

private:
    struct Shared;
    std::shared_ptr<const AssetFolder> assets_;
    std::shared_ptr<Shared> shared_;
};

}  // namespace engine
