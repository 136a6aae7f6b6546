// Frame time of the GL ES 3 renderer at 540x960 on whatever GL the machine has (llvmpipe
// here): 500 lit objects over a track and 50 interface elements, drawn and finished each
// iteration. The counters give frames per second, draw calls and triangles per frame; llvmpipe
// uses as many threads as the machine has cores unless LP_NUM_THREADS says otherwise.
// Argument 0 draws with shadows and multisampling off, as the game plays; 1 with shadows and
// 4 samples; 2 as 0 with the game's look on: a blob shadow under every object, the sky
// gradient, a textured track and four particle bursts of 36 particles.
// PlaygroundFrames plays the real playground's touch script at 540x960 and times every frame:
// the frame's logic, then its drawing with the GL finish, and gives the median, p90 and p99
// of the drawing alone and of the whole frame (milliseconds), the CPU time of all threads per
// drawing, and the frames over 16.7 ms.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/anim/AnimationSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Window.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Environment.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/SceneRenderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetFolder.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/AnchoredRect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "framework/RunState.h"
#include "game/GameTypes.h"
#include "game/flow/GameLoop.h"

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

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

double MillisecondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

void PlaygroundFrames(benchmark::State& state) {
    constexpr int kFrames = 600;
    Window::Options o;
    o.width = 540;
    o.height = 960;
    o.offscreen = true;
    std::string why;
    auto window = Window::Open(o, &why);
    if (!window) {
        state.SkipWithError(("no offscreen GL ES 3 context: " + why).c_str());
        return;
    }
    game::RegisterGameTypes();
    auto assets = std::make_shared<AssetFolder>(MASKRUN_ASSETS_DIR);
    std::ifstream in(std::string(MASKRUN_ASSETS_DIR) + "/input/playground.input");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<double> draw, whole;
    double drawCpu = 0.0;  // seconds of every thread's CPU time spent drawing
    int drawCalls = 0;
    long triangles = 0;
    for (auto _ : state) {
        OrvGameBase::RunState::ResetAll();
        Runtime rt;
        SceneLoader(assets).Install(rt);
        rt.Service<AnimationSystem>().SetAssets(assets);
        rt.SetInputSource(
            std::make_unique<ScriptedInput>(ScriptedInput::Parse(text.str(), "playground.input")));
        SceneRenderer::SetAssetRoot(MASKRUN_ASSETS_DIR);
        auto& renderer = rt.Service<SceneRenderer>();
        renderer.SetViewport(window->Width(), window->Height());
        rt.SetBuildList({"scenes/Playground.scene"});
        rt.LoadSceneNow(0);
        renderer.Preload();
        for (int f = 0; f < kFrames; ++f) {
            const auto start = std::chrono::steady_clock::now();
            rt.Frame(1.0 / 60.0);
            const auto drawn = std::chrono::steady_clock::now();
            const double cpuBefore = ProcessCpuSeconds();
            renderer.Render();
            glFinish();
            drawCpu += ProcessCpuSeconds() - cpuBefore;
            draw.push_back(MillisecondsSince(drawn));
            whole.push_back(MillisecondsSince(start));
            drawCalls = std::max(drawCalls, renderer.LastStats().drawCalls);
            triangles = std::max(triangles, renderer.LastStats().triangles);
        }
    }
    state.counters["draw_p50_ms"] = Percentile(draw, 0.5);
    state.counters["draw_p90_ms"] = Percentile(draw, 0.9);
    state.counters["draw_p99_ms"] = Percentile(draw, 0.99);
    state.counters["frame_p50_ms"] = Percentile(whole, 0.5);
    state.counters["frame_p99_ms"] = Percentile(whole, 0.99);
    // The drawing's CPU time over every thread: on a busy machine it moves less than the wall
    // time, so it is the figure to compare changes by.
    state.counters["draw_cpu_ms"] =
        draw.empty() ? 0.0 : 1000.0 * drawCpu / static_cast<double>(draw.size());
    state.counters["frames_over_16_7"] = static_cast<double>(
        std::count_if(whole.begin(), whole.end(), [](double ms) { return ms > 1000.0 / 60.0; }));
    state.counters["max_draw_calls"] = drawCalls;
    state.counters["max_triangles"] = static_cast<double>(triangles);
    state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}

BENCHMARK(RenderFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlaygroundFrames)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
