// One frame of the animation layer: 100 animators, each playing a looping clip of three
// 20-key tracks on a small rig with an event per pass, plus 50 spring bones on a moving parent.
// The target is under 0.2 ms per frame on one core for the two together.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/anim/AnimationController.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/SpringBone.h"
#include "engine/core/Reflection.h"
#include "engine/runtime/Runtime.h"

namespace {

// Receives the clip's event once per pass, as a footstep sound would.
class Stepper final : public engine::Component {
public:
    int steps = 0;
    // Called by name: the clip's event says "Step", and BuildAnimators registers this method under
    // that same name.
    void Step() { ++steps; }
};

std::string ControllerText() {
    std::string keys[3];
    for (int k = 0; k < 20; ++k) {
        // Dividing by 19 spreads the 20 keys over the whole clip: key 0 is at time 0, key 1 at
        // 0.052632 and key 19 at 1, the clip's length.
        const std::string t = std::to_string(k / 19.0);
        const std::string v = std::to_string(k * 0.1);
        for (auto& s : keys)
            s += (k ? "," : "") + std::string("[") + t + ", [" + v + ", 0, " + v + "]]";
    }
    // Nothing in this benchmark sets the trigger Go, so the transition to Other is there to be
    // tested but its condition is not met, and the animators keep looping Run.
    return R"({"parameters": [{"name": "Go", "type": "trigger"}],
      "clips": {"Run": {"length": 1, "loop": true, "tracks": [
        {"path": "Body", "property": "position", "keys": [)" +
           keys[0] + R"(]},
        {"path": "Body/Arm", "property": "rotation", "keys": [)" +
           keys[1] + R"(]},
        {"path": "Body/Head", "property": "scale", "keys": [)" +
           keys[2] + R"(]}],
        "events": [{"time": 0.5, "method": "Step"}]}},
      "layers": [{"states": [{"name": "Run", "clip": "Run"}, {"name": "Other"}],
        "transitions": [{"from": "Run", "to": "Other", "conditions": [{"parameter": "Go"}]}]}]})";
}

void BuildAnimators(engine::Runtime& rt, int count) {
    // The library calls the benchmark function several times in one process, while the type
    // registry is shared by all of those calls. The flag keeps the registration to one.
    static bool registered = false;
    if (!registered) {
        registered = true;
        engine::TypeRegistry::Get()
            .Register<Stepper>("BenchStepper")
            .Method("Step", &Stepper::Step);
    }
    // Parsed once and handed to every controller, outside the timed loop.
    auto data = engine::ControllerData::Parse(ControllerText(), "bench.controller");
    for (int i = 0; i < count; ++i) {
        engine::SceneObject* o = rt.CreateObject("animated");
        // The names and nesting must match the clip's track paths: Body, Body/Arm and Body/Head.
        engine::SceneObject* body = rt.CreateObject("Body", o);
        rt.CreateObject("Arm", body);
        rt.CreateObject("Head", body);
        o->AddComponent<Stepper>();
        o->AddComponent<engine::AnimationController>()->SetControllerData(data);
    }
}

// Sets mover even when count is 0, because the frame loop moves it in every case. The bones are
// all direct children of it, 0.1 apart along x, not a chain.
void BuildSprings(engine::Runtime& rt, int count, engine::SceneObject*& mover) {
    mover = rt.CreateObject("mover");
    for (int i = 0; i < count; ++i) {
        engine::SceneObject* bone = rt.CreateObject("bone", mover);
        bone->SetLocalPosition(engine::Vec3(i * 0.1f, 0, 0));
        auto* s = bone->AddComponent<engine::SpringBone>();
        s->centerOfMassInertia = 0.3f;
        s->gravity = 1.0f;
        s->useNoise = true;
        s->noiseStrength = 0.05f;
        s->noiseScale = 0.01f;
        s->noiseSpeed = 0.05f;
    }
}

void AnimationFrame(benchmark::State& state) {
    engine::Runtime rt;
    engine::SceneObject* mover = nullptr;
    BuildAnimators(rt, static_cast<int>(state.range(0)));
    BuildSprings(rt, static_cast<int>(state.range(1)), mover);
    engine::AnimationSystem& system = rt.Service<engine::AnimationSystem>();
    float x = 0.0f;
    // One update before the timing starts keeps the work of the first frame out of the figures.
    system.Update(1.0f / 60.0f);
    for (auto _ : state) {
        x += 0.05f;
        // The parent follows a sine path that never comes to rest, so the springs have a new
        // movement to follow in each frame.
        mover->SetPosition(engine::Vec3(std::sin(x), 0, x));
        system.Update(1.0f / 60.0f);
    }
}

// The arguments are animators and bones: each kind alone, then both together. In microseconds the
// 0.2 ms target reads as 200 on the last line.
BENCHMARK(AnimationFrame)
    ->Args({100, 0})
    ->Args({0, 50})
    ->Args({100, 50})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
