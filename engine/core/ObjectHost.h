#pragma once
// ObjectHost: what scene objects and components need from whatever holds them: the clocks,
// the random source, the timed tasks, and word of their changes (a component added, an object
// switched on or off or moved to the top level, a component switched or released).
//
// The runtime (engine/runtime) is the one host of the program; this interface lets the objects
// of this floor reach it without knowing anything built above them. One host drives the game
// at a time: ActiveHost() is the most recently made one still alive.
#include <cstdint>

#include "engine/core/Random.h"
#include "engine/core/TaskScheduler.h"
#include "engine/core/Time.h"

namespace engine {

class Component;
class Runtime;
class SceneObject;

class ObjectHost {
public:
    ObjectHost(const ObjectHost&) = delete;
    ObjectHost& operator=(const ObjectHost&) = delete;

    // The host that is driving the game; throws when there is none.
    static ObjectHost& ActiveHost();
    static ObjectHost* ActiveHostOrNull();

    Time& GetTime() { return time_; }
    Random& GetRandom() { return random_; }
    TaskScheduler& Tasks() { return tasks_; }

protected:
    Time time_;
    Random random_;
    TaskScheduler tasks_;

private:
    // Only the runtime derives from this, so a host is always a runtime (which is what lets
    // Component::GetRuntime() hand back the runtime without a check).
    friend class Runtime;
    friend class SceneObject;
    friend class Component;

    explicit ObjectHost(uint32_t seed);
    virtual ~ObjectHost();

    // Joins and leaves the live hosts; the derived host calls these once it is complete and
    // when it starts to come apart.
    void Enlist();
    void Withdraw();

    // Told by objects and components.
    virtual void NotifyActiveChanged(SceneObject& object) = 0;
    virtual void NotifyEnabledChanged(Component& component) = 0;
    virtual void RegisterComponent(Component& component) = 0;
    virtual void UnindexComponent(Component& component) = 0;
    virtual void AddRoot(SceneObject* object) = 0;
    virtual void RemoveRoot(SceneObject* object) = 0;
};

}  // namespace engine
