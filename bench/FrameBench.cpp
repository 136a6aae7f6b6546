// One frame of the core loop with 1,000 live components that each do a little work per frame,
// per fixed step and after the frame.
#include <benchmark/benchmark.h>

#include "engine/runtime/Runtime.h"

namespace {

class Spinner final : public engine::Component {
public:
    float angle = 0.0f;
    void OnFrame() override {
        angle += 90.0f * GetTime().frameTime;
        Owner()->SetLocalEuler(engine::Vec3(0.0f, angle, 0.0f));
    }
    void OnPhysicsStep() override { angle += 0.001f; }
    void OnAfterFrame() override { angle = engine::NormalizeAngle(angle); }
};

void CoreFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Runtime rt;
    engine::SceneObject* root = rt.CreateObject("root");
    for (int i = 0; i < count; ++i) {
        engine::SceneObject* o = rt.CreateObject("spinner", i % 10 == 0 ? nullptr : root);
        o->AddComponent<Spinner>();
    }
    rt.Frame(1.0 / 60.0);
    for (auto _ : state) {
        rt.Frame(1.0 / 60.0);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(CoreFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
