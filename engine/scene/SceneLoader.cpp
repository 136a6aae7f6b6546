#include "engine/scene/SceneLoader.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetFolder.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneError.h"

namespace engine {

namespace {

using Documents = std::map<std::string, std::shared_ptr<const ParseCache::Document>>;

ObjectTree BuildOrThrow(const AssetFolder& assets, ParseCache& cache, const std::string& path,
                        bool isTemplate, Documents* used = nullptr) {
    SceneBuilder::Session session(assets, &cache);
    SceneBuilder builder(session);
    ObjectTree tree = builder.Build(path, isTemplate);
    std::vector<std::string> problems = builder.Problems();
    // The partly built tree dies here with its objects; nothing of a bad file is handed out.
    if (!problems.empty()) throw SceneError(std::move(problems));
    // Filled only on success, so a failed template leaves no prototype and is built again on the
    // next request.
    if (used) *used = session.Documents();
    return tree;
}

}  // namespace

// A template is read and checked once; later copies are cloned from the built prototype,
// which copies the same registered fields the file sets. A prototype remembers the parsed
// files it was built from, to tell when an edit has made it stale.
struct SceneLoader::Shared {
    struct Prototype {
        std::shared_ptr<const ObjectTree> tree;
        Documents files;
    };
    ParseCache cache;
    std::mutex mutex;
    std::map<std::string, Prototype> prototypes;
    // Scenes loaded again and again (the runs of a balance report, a level restarted many
    // times) are cloned from the tree built at their third load. The first two loads are only
    // built, so a first load and a single reload cost what they did without a copy. Only the
    // scenes used last are kept, most recent at the back.
    static constexpr int kBuiltLoads = 2;
    static constexpr size_t kScenesKept = 2;
    std::vector<std::pair<std::string, Prototype>> scenes;
    std::map<std::string, int, std::less<>> loads;

    void DropStale(const AssetFolder& assets) {
        std::lock_guard lock(mutex);
        const auto stale = [&](const Prototype& p) {
            for (const auto& [path, doc] : p.files)
                if (!cache.IsCurrent(assets, path, doc)) return true;
            return false;
        };
        for (auto it = prototypes.begin(); it != prototypes.end();)
            it = stale(it->second) ? prototypes.erase(it) : std::next(it);
        std::erase_if(scenes, [&](const auto& entry) { return stale(entry.second); });
    }

    // The kept prototype of the scene, moved to the back as the most recently used; null if
    // none is kept.
    std::shared_ptr<const ObjectTree> UseScene(const std::string& path) {
        std::lock_guard lock(mutex);
        auto it = std::find_if(scenes.begin(), scenes.end(),
                               [&](const auto& entry) { return entry.first == path; });
        if (it == scenes.end()) return nullptr;
        std::rotate(it, std::next(it), scenes.end());
        return scenes.back().second.tree;
    }

    // True while the scene has been asked for no more than kBuiltLoads times (build it and
    // keep nothing), false after.
    bool BuildOnly(const std::string& path) {
        std::lock_guard lock(mutex);
        int& count = loads[path];
        if (count >= kBuiltLoads) return false;
        ++count;
        return true;
    }

    void KeepScene(const std::string& path, Prototype made) {
        std::lock_guard lock(mutex);
        scenes.emplace_back(path, std::move(made));
        if (scenes.size() > kScenesKept) scenes.erase(scenes.begin());
    }
};

SceneLoader::SceneLoader(std::shared_ptr<const AssetFolder> assets)
    : assets_(std::move(assets)), shared_(std::make_shared<Shared>()) {
    if (!assets_) throw std::invalid_argument("SceneLoader needs an asset folder");
}

ObjectTree SceneLoader::LoadScene(const std::string& path) const {
    return BuildOrThrow(*assets_, shared_->cache, path, false);
}

ObjectTree SceneLoader::LoadTemplate(const AssetRef& asset) const {
    if (!asset.IsSet()) throw SceneError("template reference is empty");
    return BuildOrThrow(*assets_, shared_->cache, asset.path, true);
}

std::vector<std::string> SceneLoader::Validate(const std::string& path) const {
    SceneBuilder::Session session(*assets_, &shared_->cache);
    SceneBuilder builder(session);
    ObjectTree discarded = builder.Build(path, false);
    return builder.Problems();
}

void SceneLoader::ClearCache() const {
    shared_->cache.Clear();
    std::lock_guard lock(shared_->mutex);
    shared_->prototypes.clear();
    shared_->scenes.clear();
}

void SceneLoader::Install(Runtime& runtime) const {
    auto self = std::make_shared<const SceneLoader>(*this);
    runtime.SetSceneLoader([self](const std::string& path) {
        Shared& shared = *self->shared_;
        shared.DropStale(*self->assets_);
        if (auto prototype = shared.UseScene(path)) return CloneForest(*prototype);
        if (shared.BuildOnly(path)) return self->LoadScene(path);
        Shared::Prototype made;
        made.tree = std::make_shared<const ObjectTree>(
            BuildOrThrow(*self->assets_, shared.cache, path, false, &made.files));
        ObjectTree copy = CloneForest(*made.tree);
        shared.KeepScene(path, std::move(made));
        return copy;
    });
    runtime.SetTemplateLoader([self](const AssetRef& asset) {
        if (!asset.IsSet()) throw SceneError("template reference is empty");
        Shared& shared = *self->shared_;
        std::shared_ptr<const ObjectTree> prototype;
        {
            std::lock_guard lock(shared.mutex);
            if (auto it = shared.prototypes.find(asset.path); it != shared.prototypes.end())
                prototype = it->second.tree;
        }
        if (!prototype) {
            Shared::Prototype made;
            made.tree = std::make_shared<ObjectTree>(
                BuildOrThrow(*self->assets_, shared.cache, asset.path, true, &made.files));
            prototype = made.tree;
            std::lock_guard lock(shared.mutex);
            shared.prototypes[asset.path] = std::move(made);
        }
        const std::vector<SceneObject*> roots = prototype->Roots();
        if (roots.size() != 1) return self->LoadTemplate(asset);
        return CloneTree(*roots.front());
    });
}

}  // namespace engine
