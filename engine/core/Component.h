#pragma once
// Component: behaviour attached to a SceneObject, with the runtime's lifecycle calls.
// A component runs (is "live") while it is enabled and its object is active in the scene;
// OnEnabled / OnDisabled follow both switches. OnCreate runs the first time its object is
// active in the scene, OnStart once before its first physics step or frame, OnDestroyed only
// for a component whose OnCreate ran.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/Object.h"
#include "engine/core/TimedTask.h"

namespace engine {

class SceneObject;
class ObjectHost;
class Runtime;
struct TypeInfo;
class Collider;
struct Collision;
class Time;
class Random;

// A field value the component itself refuses, named by field, with why.
struct FieldProblem {
    std::string field;
    std::string problem;
};

class Component : public Object {
public:
    ~Component() override;

    SceneObject* Owner() const { return owner_; }
    // The host of its object, or the active one while the object has none (being built).
    ObjectHost& Host() const;
    // The same host as the runtime (defined in engine/runtime, the floor above), for the
    // services that sit above this floor.
    Runtime& GetRuntime() const;
    Time& GetTime() const;
    Random& GetRandom() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, object active in the scene, created and not destroyed.
    bool IsLive() const { return live_; }

    const TypeInfo* Type() const { return type_; }
    const std::string& TypeName() const;

    // Shorthands for the owner's lookups.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent() const;

    // Timed tasks owned by this component.
    TaskHandle StartTask(TimedTask task);
    void StopTask(const TaskHandle& handle);
    void StopAllTasks();
    // Calls a registered method of this component by name after `delaySeconds` of scaled time.
    void CallLater(std::string method, float delaySeconds);
    // Cancels the pending calls of `method` (every pending call when empty).
    void CancelCallLater(std::string_view method = {});
    bool IsCallLaterPending(std::string_view method = {}) const;

    // Lifecycle and contact calls, overridden by behaviours.
    virtual void OnCreate() {}
    virtual void OnEnabled() {}
    virtual void OnStart() {}
    // The base versions of the three per-frame calls mark themselves unused the first time they
    // run, and the runtime stops calling them: most components (renderers, colliders, markers)
    // have no per-frame work, and a frame then only visits the ones that do.
    virtual void OnFrame() { unusedHooks_ |= kFrameHook; }
    virtual void OnPhysicsStep() { unusedHooks_ |= kPhysicsStepHook; }
    virtual void OnAfterFrame() { unusedHooks_ |= kAfterFrameHook; }
    virtual void OnDisabled() {}
    virtual void OnDestroyed() {}
    virtual void OnTriggerEntered(Collider& /*other*/) {}
    virtual void OnTriggerStaying(Collider& /*other*/) {}
    virtual void OnTriggerExited(Collider& /*other*/) {}
    virtual void OnCollisionStarted(const Collision& /*collision*/) {}

    // Values that only the component can judge, such as fields that contradict each other.
    // The scene loader asks once every field and reference of the file is set (the objects'
    // world poses are known, nothing has run yet) and reports each problem as a load error.
    virtual std::vector<FieldProblem> CheckFields() const { return {}; }

protected:
    Component() = default;

    // Runs just before OnEnabled and just after OnDisabled / OnDestroyed; for framework bases
    // whose bookkeeping must not depend on a subclass calling its base method.
    virtual void BeforeEnabled() {}
    virtual void AfterDisabled() {}
    virtual void AfterDestroyed() {}

private:
    friend class SceneObject;
    friend class Runtime;

    // The dispatch loops read the owner and these flags of every component they pass: they
    // come first, in the component's first cache line.
    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool live_ = false;
    bool registered_ = false;  // known to a runtime's dispatch lists
    bool pendingStart_ = false;
    bool destroyPending_ = false;
    static constexpr uint8_t kPhysicsStepHook = 1;
    static constexpr uint8_t kFrameHook = 2;
    static constexpr uint8_t kAfterFrameHook = 4;
    uint8_t unusedHooks_ = 0;
    uint8_t inHooks_ = 0;       // dispatch lists it is in (or queued for)
    uint8_t pendingHooks_ = 0;  // queued to join those lists
    const TypeInfo* type_ = nullptr;
    uint64_t creationOrder_ = 0;
    uint64_t indexObjectOrder_ = 0;    // its owner's creation order when it was indexed
    ObjectHost* indexedIn_ = nullptr;  // the host whose type index lists it
    std::string fallbackTypeName_;
};

}  // namespace engine

// SceneObject.h defines the lookup shorthands above, once both classes are complete.
#include "engine/core/SceneObject.h"
