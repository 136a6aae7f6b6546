// Frames with many fingers: a frame in which N fingers begin (script and window inputs, the
// runtime's touch controller and gesture handler reading them), then frames in which they all
// move. Lookups by finger id keep a frame's cost in proportion to its touches: 100,000 fingers
// should cost about a hundred times what 1,000 do, not ten thousand times.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/input/ScriptedInput.h"
#include "engine/platform/WindowInput.h"
#include "engine/runtime/Runtime.h"
#include "framework/MultiTouchHandler.h"
#include "framework/TouchController.h"

namespace {

// One frame of N fingers beginning, then one of them all moving, through a runtime with the
// touch controller and the gesture handler.
void ScriptedFingersBeginAndMove(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto runtime = std::make_unique<engine::Runtime>();
        engine::Runtime& rt = *runtime;
        auto source = std::make_unique<engine::ScriptedInput>();
        engine::ScriptedInput& input = *source;
        rt.SetInputSource(std::move(source));
        engine::SceneObject* o = rt.CreateObject("Input");
        o->AddComponent<OrvGameBase::TouchController>();
        o->AddComponent<OrvGameBase::MultiTouchHandler>();
        rt.Frame(1.0 / 60.0);
        state.ResumeTiming();
        for (int i = 0; i < count; ++i)
            input.Inject(i, engine::TouchPhase::Began,
                         engine::Vec2(static_cast<float>(i % 540), 10));
        rt.Frame(1.0 / 60.0);
        for (int i = 0; i < count; ++i)
            input.Inject(i, engine::TouchPhase::Moved,
                         engine::Vec2(static_cast<float>(i % 540), 20));
        rt.Frame(1.0 / 60.0);
        benchmark::DoNotOptimize(rt.Input().TouchCount());
        state.PauseTiming();
        runtime.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// The window's numbering of N touch-screen touches going down, moving and lifting in a frame.
void WindowFingersNumbered(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        engine::WindowInput window;
        engine::TouchInput out;
        for (int i = 0; i < count; ++i)
            window.PointerDown(window.FingerOfTouch(1000000007LL * i), engine::Vec2(1, 1));
        out.BeginFrame();
        window.Poll(out);
        for (int i = 0; i < count; ++i) {
            const long long touch = 1000000007LL * i;
            window.PointerUp(window.FingerOfTouch(touch), engine::Vec2(2, 2));
            window.ForgetTouch(touch);
        }
        out.BeginFrame();
        window.Poll(out);
        benchmark::DoNotOptimize(out.TouchCount());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(ScriptedFingersBeginAndMove)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(WindowFingersNumbered)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
