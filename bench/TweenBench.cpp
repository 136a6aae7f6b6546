// Frame update cost of 1,000 and 10,000 running tweens (moves, scales and rotations of root
// objects, endless yoyo loops so that none finishes). Aim: under 1 ms for 10,000 on one core.
#include <benchmark/benchmark.h>

#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenService.h"

namespace {

void TweenFrameUpdate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Runtime rt;
    engine::TweenService& tweens = rt.Tweens();
    for (int i = 0; i < count; ++i) {
        engine::SceneObject* o = rt.CreateObject("t");
        const float f = static_cast<float>(i);
        switch (i % 3) {
            case 0:
                tweens.LocalMove(o, engine::Vec3(f, 1, 0), 1.0f + f * 1e-4f)
                    .SetLoops(-1, engine::LoopType::Yoyo);
                break;
            case 1:
                tweens.ScaleUniform(o, 1.2f, 0.5f)
                    .SetEase(engine::Ease::InSine)
                    .SetLoops(-1, engine::LoopType::Yoyo);
                break;
            default:
                tweens.LocalRotate(o, engine::Vec3(0, 0, 30), 0.1f)
                    .SetEase(engine::Ease::Linear)
                    .SetLoops(-1, engine::LoopType::Incremental);
                break;
        }
    }
    rt.Frame(1.0 / 60.0);
    for (auto _ : state)
        rt.Frame(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(TweenFrameUpdate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
