// Frame time of the GL ES 3 renderer at 540x960 on whatever GL the machine has (llvmpipe
// here): 500 lit objects over a track and 50 interface elements, drawn and finished each
// iteration. The counters give frames per second, draw calls and triangles per frame; llvmpipe
// uses as many threads as the machine has cores unless LP_NUM_THREADS says otherwise.
// Argument 0 draws with shadows and multisampling off, as the game plays; 1 with shadows and
// 4 samples; 2 as 0 with the game's look on: a blob shadow under every object, the sky
// gradient, a textured track and four particle bursts of 36 particles.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <thread>

#include "engine/core/Runtime.h"
#include "engine/platform/Window.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Environment.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/AnchoredRect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

namespace {

using namespace engine;

void BuildScene(Runtime& rt, bool look) {
    SceneObject* cam = rt.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->SetPosition({0, 7, -10});
    cam->SetEuler({25, 0, 0});
    cam->AddComponent<Camera>();
    SceneObject* sun = rt.CreateObject("Sun");
    sun->SetEuler({50, -30, 0});
    sun->AddComponent<DirectionalLight>();
    SceneObject* track = rt.CreateObject("Track");
    track->SetPosition({0, -0.1f, 60});
    track->SetLocalScale({8, 0.2f, 140});
    auto* trackRenderer = track->AddComponent<MeshRenderer>();
    trackRenderer->color = Rgba{0.35f, 0.55f, 0.85f, 1};
    if (look) {
        auto m = std::make_shared<Material>();
        m->baseColor = Rgba{0.35f, 0.55f, 0.85f, 1};
        m->texture = "checker";
        m->SetTextureScale("_BaseMap", {70, 4});
        trackRenderer->SetSharedMaterial(m);
        auto* env = sun->AddComponent<Environment>();
        env->sky = true;
        for (int i = 0; i < 4; ++i) {
            SceneObject* b = rt.CreateObject("Burst");
            b->SetPosition(
                {static_cast<float>(i) - 1.5f, 2.0f, 4.0f + 3.0f * static_cast<float>(i)});
            auto* burst = b->AddComponent<ParticleBurst>();
            burst->preset = "confetti";
            burst->Play();
        }
    }
    const char* meshes[] = {"box", "sphere", "cylinder", "capsule", "cone", "torus"};
    for (int i = 0; i < 499; ++i) {
        SceneObject* o = rt.CreateObject("Prop");
        o->SetPosition({static_cast<float>(i % 7) - 3.0f, 0.5f, static_cast<float>(i / 7) * 1.6f});
        o->SetLocalScale(Vec3(0.6f));
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = meshes[i % 6];
        r->color = Rgba{0.3f + 0.1f * static_cast<float>(i % 7), 0.4f, 0.6f, 1};
        if (look) o->AddComponent<BlobShadow>()->radius = 0.4f;
    }
    SceneObject* canvas = rt.CreateObject("HUD");
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < 50; ++i) {
        SceneObject* e = rt.CreateObject("Element", canvas);
        auto* rect = e->AddComponent<AnchoredRect>();
        rect->anchorMin = rect->anchorMax = Vec2(0, 1);
        rect->pivot = Vec2(0, 1);
        rect->anchoredPosition = Vec2(20.0f + static_cast<float>(i % 5) * 210.0f,
                                      -20.0f - static_cast<float>(i / 5) * 120.0f);
        rect->size = Vec2(200, 100);
        if (i % 2 == 0) {
            e->AddComponent<Image>()->color = Rgba{0.1f, 0.1f, 0.1f, 0.5f};
        } else {
            auto* t = e->AddComponent<TextLabel>();
            t->text = "Coins 1234";
            t->fontSize = 40;
            t->color = Rgba{1, 1, 1, 1};
        }
    }
}

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void RenderFrame(benchmark::State& state) {
    Window::Options o;
    o.offscreen = true;
    std::string why;
    auto window = Window::Open(o, &why);
    if (!window) {
        state.SkipWithError(("no offscreen GL ES 3 context: " + why).c_str());
        return;
    }
    int drawCalls = 0;
    long triangles = 0;
    int culled = 0;
    int shadowDrawCalls = 0;
    long shadowTriangles = 0;
    int samples = 0;
    double processCpu = 0.0;
    {
        Runtime rt;
        BuildScene(rt, state.range(0) == 2);
        const bool quality = state.range(0) == 1;
        rt.GetPlatform().Quality().SetShadows(quality);
        rt.GetPlatform().Quality().SetAntiAliasing(quality ? 4 : 0);
        auto& renderer = rt.Service<SceneRenderer>();
        renderer.SetViewport(window->Width(), window->Height());
        rt.Frame(1.0 / 60.0);
        renderer.Render();
        glFinish();
        const double cpuBefore = ProcessCpuSeconds();
        for (auto _ : state) {
            renderer.Render();
            glFinish();
        }
        processCpu = ProcessCpuSeconds() - cpuBefore;
        drawCalls = renderer.LastStats().drawCalls;
        triangles = renderer.LastStats().triangles;
        culled = renderer.LastStats().culled;
        shadowDrawCalls = renderer.LastStats().shadowDrawCalls;
        shadowTriangles = renderer.LastStats().shadowTriangles;
        samples = renderer.LastStats().samples;
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = drawCalls;
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["culled"] = culled;
    state.counters["shadow_draw_calls"] = shadowDrawCalls;
    state.counters["shadow_triangles"] = static_cast<double>(shadowTriangles);
    state.counters["samples"] = samples;
    // CPU time of every thread (the rasteriser's too) per frame: the work a frame costs, which
    // a busy machine stretches less than the wall-clock time.
    state.counters["all_threads_cpu_ms"] =
        state.iterations() > 0 ? 1000.0 * processCpu / static_cast<double>(state.iterations())
                               : 0.0;
    state.counters["threads"] = std::thread::hardware_concurrency();
    state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}

BENCHMARK(RenderFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
