#pragma once
// Runtime: owns the objects of the loaded scenes and drives one frame in a fixed order:
//  1 time  2 OnStart  3 fixed steps (OnPhysicsStep, physics-step systems, contacts)
//  4 input, OnFrame  5 timed tasks and CallLater, frame systems (tweens, animators)
//  6 OnAfterFrame  7 cameras and rendering  8 end-of-frame waits  9 destroys, scene load.
// Subsystems of later layers (physics, tweens, animators, renderer) plug in as frame systems.
//
// One runtime drives the game at a time; Runtime::Active() reaches it from the game's static
// operations (the level flow and the stored progress are process-wide by design).
//
// The runtime is the host of the objects and components of engine/core (ObjectHost): they tell
// it of their changes through that interface and know nothing of this floor.
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectHost.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TaskScheduler.h"
#include "engine/core/Time.h"
#include "engine/input/TouchInput.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PrefsStore.h"

namespace engine {

class TweenService;

// A subsystem that lives as long as its runtime (physics world, tween service, animators,
// audio, renderer). Made on first use by Runtime::Service<T>(); its constructor takes the
// runtime and usually adds its frame systems. Services outlive every object of the runtime.
class RuntimeService {
public:
    virtual ~RuntimeService() = default;
};

enum class FrameSlot {
    PhysicsStepBegin,  // inside each fixed step, after every OnPhysicsStep (physics-step tweens)
    PhysicsStep,       // the simulation step
    PhysicsContacts,   // trigger and collision calls of that step
    FrameUpdate,       // after timed tasks: frame tweens
    Animation,         // state machines, clip events, IK
    Cameras,           // virtual-camera selection
    Render,
};

struct RuntimeConfig {
    uint32_t seed = 1;
    std::unique_ptr<PrefsStore> prefs;   // null: an in-memory store
    std::unique_ptr<Platform> platform;  // null: desktop defaults
    // Builds the object tree of a scene file or a template; installed by the scene layer.
    std::function<ObjectTree(const std::string& path)> sceneLoader;
    std::function<ObjectTree(const AssetRef& asset)> templateLoader;
};

class Runtime final : public ObjectHost {
public:
    explicit Runtime(RuntimeConfig config = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime that is driving the game: the most recently made one still alive.
    static Runtime& Active();
    static Runtime* ActiveOrNull();

    PrefsStore& Prefs() { return *prefs_; }
    Platform& GetPlatform() { return *platform_; }
    TouchInput& Input() { return *touches_; }
    // The tween service (engine/tween, a floor above, defines this).
    TweenService& Tweens();

    // The runtime's service of type T, made on first use with T(Runtime&).
    template <class T>
    T& Service() {
        static_assert(std::is_base_of_v<RuntimeService, T>);
        auto it = services_.find(std::type_index(typeid(T)));
        if (it == services_.end()) {
            auto made = std::make_unique<T>(*this);
            T* raw = made.get();
            services_.emplace(std::type_index(typeid(T)), std::move(made));
            serviceOrder_.push_back(raw);
            return *raw;
        }
        return static_cast<T&>(*it->second);
    }
    // The service of type T if it was made, else null.
    template <class T>
    T* FindService() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    void SetInputSource(std::unique_ptr<InputSource> source);
    InputSource* GetInputSource() const { return inputSource_.get(); }

    // ---- objects ----
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    // Deep copy of `original` under `parent` (a root when null), keeping its local pose.
    SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    // A copy of a template asset under `parent`.
    SceneObject* Instantiate(const AssetRef& asset, SceneObject* parent = nullptr);
    // Takes a tree built elsewhere into the active scene; returns its roots.
    std::vector<SceneObject*> Adopt(ObjectTree tree, SceneObject* parent = nullptr);

    // Destroys at the end of this frame, or after `delaySeconds` of scaled time.
    void Destroy(SceneObject* object, float delaySeconds = 0.0f);
    void Destroy(Component* component, float delaySeconds = 0.0f);
    // Destroys at once (scene unloads, tools).
    void DestroyNow(SceneObject* object);
    void DestroyNow(Component* component);
    // Keeps a root object (with its subtree) alive across scene loads.
    void KeepAcrossLoads(SceneObject* object);

    // Active objects with the tag, in scene order (roots in order, depth first).
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    SceneObject* FindByName(std::string_view name) const;
    // Every object of the loaded scenes in scene order (inactive ones too).
    std::vector<SceneObject*> AllObjects() const;
    // Components of type T (or derived) on active objects, in creation order of their objects
    // (a scene file's order for loaded objects). Served from a per-type index that the runtime
    // keeps as components come and go, so a lookup costs the number of such components, not
    // the size of the scene.
    template <class T>
    T* FindComponent() const {
        const ComponentIndex& index = IndexOf<T>();
        ++componentLookups_;
        for (const IndexEntry& e : index.entries) {
            if (e.component && Findable(*e.component)) return static_cast<T*>(e.typed);
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindComponents() const {
        const ComponentIndex& index = IndexOf<T>();
        ++componentLookups_;
        std::vector<T*> out;
        out.reserve(index.entries.size() - index.holes);
        for (const IndexEntry& e : index.entries) {
            if (e.component && Findable(*e.component)) out.push_back(static_cast<T*>(e.typed));
        }
        return out;
    }
    // Calls `visit` with each component FindComponents<T>() would return, in its order, until
    // `visit` returns true; without building a list. `visit` must not add or remove components.
    template <class T, class Visit>
    void VisitComponents(Visit&& visit) const {
        const ComponentIndex& index = IndexOf<T>();
        ++componentLookups_;
        for (const IndexEntry& e : index.entries) {
            if (e.component && Findable(*e.component) && visit(static_cast<T*>(e.typed))) return;
        }
    }
    // Scans of the whole object list made so far (AllObjects and the tag and name lookups
    // built on it), and component lookups by type; for checks that per-frame work does not
    // grow with the scene.
    uint64_t SceneScanCount() const { return sceneScans_; }
    uint64_t ComponentLookupCount() const { return componentLookups_; }
    size_t LiveObjectCount() const;
    size_t GraveyardCount() const;

    // ---- scenes ----
    void SetBuildList(std::vector<std::string> scenePaths);
    int SceneCount() const { return static_cast<int>(buildList_.size()); }
    const std::string& ScenePath(int buildIndex) const;
    int ActiveSceneIndex() const { return activeSceneIndex_; }
    // File name of the active scene without folder and extension.
    std::string ActiveSceneName() const;
    // Loads the scene at the end of the frame, replacing the current one; the last request of
    // a frame wins.
    void RequestLoadScene(int buildIndex);
    // As RequestLoadScene, for a reload the designer asked for: a load that fails (the file
    // changed again since it was checked, or cannot be read) is logged as "<path> not
    // reloaded: <why>" and the scene on screen plays on, instead of ending the session.
    void RequestReloadScene(int buildIndex);
    bool HasPendingSceneLoad() const { return pendingScene_ >= 0; }
    // Loads at once (start-up, tests). Throws whatever the scene loader throws; the current
    // scene stays as it was when the new one fails to build.
    void LoadSceneNow(int buildIndex);
    void SetSceneLoader(std::function<ObjectTree(const std::string&)> loader);
    void SetTemplateLoader(std::function<ObjectTree(const AssetRef&)> loader);
    // Called after every scene load (reports, tools).
    void OnSceneLoaded(std::function<void(int buildIndex)> callback);

    // ---- frames ----
    // Runs one frame of `realSeconds` of real time.
    void Frame(double realSeconds);
    void AddSystem(FrameSlot slot, std::function<void()> system);

private:
    // ---- told by objects and components (ObjectHost) ----
    void NotifyActiveChanged(SceneObject& object) override;
    void NotifyEnabledChanged(Component& component) override;
    void RegisterComponent(Component& component) override;
    void UnindexComponent(Component& c) override;
    void AddRoot(SceneObject* object) override;
    void RemoveRoot(SceneObject* object) override;

    struct IndexEntry {
        uint64_t objectOrder = 0;
        uint64_t componentOrder = 0;
        Component* component = nullptr;  // null: released (a hole until the next compaction)
        void* typed = nullptr;           // the same component as the index's type
    };
    // Every registered, unreleased component of one type (derived types included), ordered
    // by (object creation, component creation), which is the order within each object too.
    struct ComponentIndex {
        std::function<void*(Component&)> cast;  // null when the component is not of the type
        std::vector<IndexEntry> entries;
        size_t holes = 0;
    };
    template <class T>
    const ComponentIndex& IndexOf() const {
        auto it = componentIndex_.find(std::type_index(typeid(T)));
        if (it != componentIndex_.end()) return *it->second;
        return BuildIndex(std::type_index(typeid(T)),
                          [](Component& c) -> void* { return dynamic_cast<T*>(&c); });
    }
    const ComponentIndex& BuildIndex(std::type_index type,
                                     std::function<void*(Component&)> cast) const;
    static bool Findable(const Component& c);
    void IndexComponent(Component& c);
    struct LoadedScene {
        int buildIndex = -1;
        std::vector<std::unique_ptr<SceneObject>> objects;
        std::vector<SceneObject*> roots;
        std::vector<std::unique_ptr<SceneObject>> graveyard;
        // The graveyard's first `graveyardKept` entries were still referenced when last looked
        // at; a round of at most kKeptChecksPerFrame of them, from `graveyardCursor`, is looked
        // at each frame (every newer entry is, at the end of its frame).
        size_t graveyardKept = 0;
        size_t graveyardCursor = 0;
    };
    static constexpr size_t kKeptChecksPerFrame = 64;
    struct TimedDestroy {
        double due;
        Ref<Object> target;
    };
    static constexpr int kPersistentSlot = 0;
    static constexpr int kActiveSlot = 1;

    LoadedScene& Slot(int slot) { return scenes_[slot]; }
    void Own(std::unique_ptr<SceneObject> object, int slot);
    void Disown(SceneObject* object, std::vector<std::unique_ptr<SceneObject>>& into);
    void RefreshLive(Component& c);
    void ActivateTree(SceneObject& object);
    void CollectSubtree(SceneObject* object, std::vector<SceneObject*>& out) const;
    void CollectScene(const LoadedScene& scene, std::vector<SceneObject*>& out) const;
    void DestroyObjectsNow(const std::vector<SceneObject*>& roots);
    void DestroyComponentNow(Component& c);
    void RunPendingStarts();
    void RunPendingDestroys();
    void SweepGraveyards();
    void CompactComponents();
    void UnloadActiveScene();
    void RunSlot(FrameSlot slot);
    // Calls `fn` on every live, started component whose per-frame call `hook` is in use, in
    // creation order.
    template <class Fn>
    void ForEachLive(int hook, Fn&& fn);

    std::unique_ptr<PrefsStore> prefs_;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<TouchInput> touches_;
    std::unique_ptr<InputSource> inputSource_;
    std::unordered_map<std::type_index, std::unique_ptr<RuntimeService>> services_;
    std::vector<RuntimeService*> serviceOrder_;  // made in this order, released in reverse

    LoadedScene scenes_[2];
    // One dispatch list per per-frame call (physics step, frame, after frame), in creation
    // order. Entries of destroyed components and of components that turned out not to use the
    // call are dropped by CompactComponents (or nulled when that runs during a dispatch).
    std::vector<Component*> hooks_[3];
    bool hooksDirty_ = false;
    // Components that became live while out of the lists (dormant ones are left out, so a
    // frame does not walk the many inactive variants a scene keeps); merged in creation order.
    std::vector<Ref<Component>> hookJoins_;
    // Living objects with destroyed components still to be released.
    std::vector<Ref<SceneObject>> componentSweeps_;
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<Ref<Object>> pendingDestroys_;
    std::vector<TimedDestroy> timedDestroys_;
    // A deque: adding a system never moves the one that is running.
    std::deque<std::pair<FrameSlot, std::function<void()>>> systems_;
    std::vector<std::function<void(int)>> sceneLoadedCallbacks_;
    int iterating_ = 0;
    uint64_t nextCreationOrder_ = 1;
    double physicsAccumulator_ = 0.0;

    std::vector<std::string> buildList_;
    int activeSceneIndex_ = -1;
    int pendingScene_ = -1;
    bool pendingSceneIsReload_ = false;
    std::function<ObjectTree(const std::string&)> sceneLoader_;
    std::function<ObjectTree(const AssetRef&)> templateLoader_;

    // Built on the first lookup of each type, then kept up to date by registration and release.
    mutable std::unordered_map<std::type_index, std::unique_ptr<ComponentIndex>> componentIndex_;
    // For each dynamic type of component seen, the indexes it belongs to and where the index's
    // type sits in it (a fixed offset for a given most-derived type), so registering a
    // component asks one map instead of casting it to every indexed type. Emptied when an
    // index is added.
    struct Membership {
        ComponentIndex* index = nullptr;
        std::ptrdiff_t offset = 0;
    };
    // Keyed by the type's descriptor: two descriptors of one type would only mean two entries
    // with the same answer.
    mutable std::unordered_map<const std::type_info*, std::vector<Membership>> membershipsByType_;
    const std::vector<Membership>& MembershipsOf(Component& c) const;
    mutable uint64_t sceneScans_ = 0;
    mutable uint64_t componentLookups_ = 0;
};

}  // namespace engine
