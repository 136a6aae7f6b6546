#include "engine/scene/SceneLoader.h"

#include <map>

#include <stdexcept>
#include <utility>

#include "engine/core/Runtime.h"
#include "engine/scene/AssetFolder.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneError.h"

namespace engine {

namespace {

ObjectTree BuildOrThrow(const AssetFolder& assets, const std::string& path, bool isTemplate) {
    SceneBuilder::Session session(assets);
    SceneBuilder builder(session);
    ObjectTree tree = builder.Build(path, isTemplate);
    std::vector<std::string> problems = builder.Problems();
    // The partly built tree dies here with its objects; nothing of a bad file is handed out.
    if (!problems.empty()) throw SceneError(std::move(problems));
    return tree;
}

}  // namespace

SceneLoader::SceneLoader(std::shared_ptr<const AssetFolder> assets) : assets_(std::move(assets)) {
    if (!assets_) throw std::invalid_argument("SceneLoader needs an asset folder");
}

ObjectTree SceneLoader::LoadScene(const std::string& path) const {
    return BuildOrThrow(*assets_, path, false);
}

ObjectTree SceneLoader::LoadTemplate(const AssetRef& asset) const {
    if (!asset.IsSet()) throw SceneError("template reference is empty");
    return BuildOrThrow(*assets_, asset.path, true);
}

std::vector<std::string> SceneLoader::Validate(const std::string& path) const {
    SceneBuilder::Session session(*assets_);
    SceneBuilder builder(session);
    ObjectTree discarded = builder.Build(path, false);
    return builder.Problems();
}

void SceneLoader::Install(Runtime& runtime) const {
    auto self = std::make_shared<const SceneLoader>(*this);
    runtime.SetSceneLoader([self](const std::string& path) { return self->LoadScene(path); });
    // A template is read and checked once; later copies are cloned from the built prototype,
    // which copies the same registered fields the file sets.
    auto prototypes = std::make_shared<std::map<std::string, std::shared_ptr<ObjectTree>>>();
    runtime.SetTemplateLoader([self, prototypes](const AssetRef& asset) {
        auto it = prototypes->find(asset.path);
        if (it == prototypes->end()) {
            auto built = std::make_shared<ObjectTree>(self->LoadTemplate(asset));
            it = prototypes->emplace(asset.path, std::move(built)).first;
        }
        const std::vector<SceneObject*> roots = it->second->Roots();
        if (roots.size() != 1) return self->LoadTemplate(asset);
        return CloneTree(*roots.front());
    });
}

}  // namespace engine
