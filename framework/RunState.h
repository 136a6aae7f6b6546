#pragma once
// RunState: the one owner of the statics a run changes. The shipped game plays one run per
// process, so a static that a run moves (a counter, a shared position, an instance pointer, a
// value the remote configuration set) starts each process at its initial value. Whatever plays
// several runs in one process (the app's start, the balance report, the soak, the fuzz targets,
// the test fixtures) calls ResetAll() before each, so every run starts as a fresh process would.
//
// Each class registers its statics next to their definitions, with the value they start at:
//
//     int WaypointFollower::PointIndex = 0;
//     static const bool kOwned = RunState::Owns("WaypointFollower::PointIndex", PointIndex, 0);
//
// A static registered with Lifetime::Scene also starts again each time a level scene is created
// (the numbering of a scene's objects starts at its first object).
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace OrvGameBase {

class RunState {
public:
    enum class Lifetime { Process, Scene };

    struct Entry {
        std::string name;  // "Class::Member"
        Lifetime lifetime = Lifetime::Process;
        std::function<void()> reset;
    };

    // Registers `value` to start at `start`. Returns true so the call can initialise a
    // namespace-scope constant; registering a name twice keeps the first.
    template <class T, class S>
    static bool Owns(const char* name, T& value, S start, Lifetime lifetime = Lifetime::Process) {
        return Add(name, lifetime, [&value, start]() { value = T(start); });
    }
    // Registers `value` to start empty (a default-made T: a null pointer or reference, an empty
    // list or optional).
    template <class T>
    static bool OwnsEmpty(const char* name, T& value, Lifetime lifetime = Lifetime::Process) {
        return Add(name, lifetime, [&value]() { value = T{}; });
    }

    // Sets every registered static to its start value.
    static void ResetAll();
    // Sets the statics registered with Lifetime::Scene to their start value.
    static void ResetScene();

    static const std::vector<Entry>& Entries() { return Registry(); }

private:
    static bool Add(const char* name, Lifetime lifetime, std::function<void()> reset);
    static std::vector<Entry>& Registry();
};

}  // namespace OrvGameBase
