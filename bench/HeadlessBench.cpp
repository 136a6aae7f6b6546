// The figures of whole runs: the load of every shipped scene (in process, by a fresh loader and
// again by one that parsed its files before), the headless playground script as a whole process
// against real time, and launch to the first frame drawn offscreen. The executable is the one built
// next to the benchmarks (../maskrun).
//
//   HeadlessBench                 every figure
//   HeadlessBench --loads         the scene loads only
//   HeadlessBench --load-loop SCENE COUNT fresh|again
//                                 COUNT loads of one scene (e.g. scenes/Level10.scene), each by
//                                 a fresh loader or all by one loader, for a profiler to watch
//   HeadlessBench --first-load SCENE
//                                 one load of the scene as the first thing of a new process
//                                 (what the full run times in child processes)
//   HeadlessBench --level-start N FRAMES [BEFORE] [--no-warm-up]
//                                 level N drawn at 540x960: the load's frame and FRAMES more,
//                                 each printed, for a profiler to watch a level start; with
//                                 BEFORE, level N-1 is played for BEFORE frames first by the
//                                 same runtime (the next level of a session)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <GLES3/gl3.h>
#include <sys/resource.h>

#include "app/AutoplayInput.h"
#include "app/Bootstrap.h"
#include "bench/BenchTable.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Window.h"
#include "engine/render/SceneRenderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetFolder.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Font.h"
#include "framework/EventName.h"
#include "framework/Events.h"
#include "framework/RunState.h"
#include "game/GameTypes.h"
#include "game/flow/GameLoop.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLoads = 9;

struct SceneLoads {
    std::string scene;
    double firstMs = 0.0;  // by a fresh loader: every file read and parsed
    double againMs = 0.0;  // by a loader that loaded it before: files parsed already
    size_t objects = 0;    // objects the load makes
};

// Milliseconds to load `scene` (index `index` of `scenes`) in a fresh runtime with `loader`;
// `objects`, when given, takes the number of objects the load made.
double LoadMs(const std::shared_ptr<engine::AssetFolder>& assets, engine::SceneLoader& loader,
              const std::vector<std::string>& scenes, size_t index, size_t* objects = nullptr) {
    OrvGameBase::RunState::ResetAll();
    engine::Runtime rt;
    loader.Install(rt);
    rt.Service<engine::AnimationSystem>().SetAssets(assets);
    rt.SetBuildList(scenes);
    const double ms =
        1e3 * benchtable::SecondsOf([&] { rt.LoadSceneNow(static_cast<int>(index)); });
    if (objects) *objects = rt.LiveObjectCount();
    return ms;
}

// Median milliseconds to load each scene of the assets folder, first and again, and the
// heaviest scene: the one whose load makes the most objects (ties: the slower first load). The
// count, unlike the times, is the same from run to run, so the rows that name the heaviest scene
// (the loads and the launches) speak of the same scene in every run.
SceneLoads HeaviestLoad() {
    game::RegisterGameTypes();
    auto assets = std::make_shared<engine::AssetFolder>(MASKRUN_ASSETS_DIR);
    std::vector<std::string> scenes;
    for (const auto& e : fs::directory_iterator(fs::path(MASKRUN_ASSETS_DIR) / "scenes"))
        if (e.path().extension() == ".scene")
            scenes.push_back("scenes/" + e.path().filename().string());
    std::sort(scenes.begin(), scenes.end());
    SceneLoads heaviest;
    for (size_t i = 0; i < scenes.size(); ++i) {
        std::vector<double> first, again;
        size_t objects = 0;
        for (int run = 0; run < kLoads; ++run) {
            engine::SceneLoader fresh(assets);
            first.push_back(LoadMs(assets, fresh, scenes, i, &objects));
            again.push_back(LoadMs(assets, fresh, scenes, i));
        }
        const SceneLoads loads{scenes[i], benchtable::Median(first), benchtable::Median(again),
                               objects};
        std::printf(
            "scene load %-24s first %6.2f ms, again %6.2f ms (medians of %d), %zu objects\n",
            scenes[i].c_str(), loads.firstMs, loads.againMs, kLoads, loads.objects);
        if (loads.objects > heaviest.objects ||
            (loads.objects == heaviest.objects && loads.firstMs > heaviest.firstMs))
            heaviest = loads;
    }
    return heaviest;
}

// `count` loads of `scene`, each by a fresh loader or all by one; prints the median.
int LoadLoop(const std::string& scene, int count, bool fresh) {
    game::RegisterGameTypes();
    auto assets = std::make_shared<engine::AssetFolder>(MASKRUN_ASSETS_DIR);
    const std::vector<std::string> scenes{scene};
    engine::SceneLoader shared(assets);
    std::vector<double> ms;
    for (int run = 0; run < count; ++run) {
        engine::SceneLoader own(assets);
        ms.push_back(LoadMs(assets, fresh ? own : shared, scenes, 0));
    }
    std::printf("scene load %s, %s loader: median %.2f ms of %d\n", scene.c_str(),
                fresh ? "fresh" : "one", benchtable::Median(ms), count);
    return 0;
}

// The first load of `scene` in this process, in milliseconds, printed for the parent to read.
int FirstLoad(const std::string& scene) {
    game::RegisterGameTypes();
    auto assets = std::make_shared<engine::AssetFolder>(MASKRUN_ASSETS_DIR);
    engine::SceneLoader loader(assets);
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    const double ms = LoadMs(assets, loader, {scene}, 0);
    getrusage(RUSAGE_SELF, &after);
    const auto cpuMs = [](const rusage& u) {
        return 1e3 * static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
               1e-3 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
    };
    // The processor time and the page faults of the load, for a profiler's reader: a new
    // process's first load touches fresh memory, where a later one reuses what the last freed.
    std::printf("first load %.3f ms (processor %.3f ms, %ld page faults)\n", ms,
                cpuMs(after) - cpuMs(before), after.ru_minflt - before.ru_minflt);
    return 0;
}

// Median over `runs` child processes of the first load of `scene` in each.
double FirstLoadInNewProcess(const fs::path& self, const std::string& scene, int runs) {
    std::vector<double> ms;
    for (int run = 0; run < runs; ++run) {
        const std::string command = "'" + self.string() + "' --first-load '" + scene + "'";
        FILE* out = popen(command.c_str(), "r");
        if (!out) continue;
        char line[256];
        double value = 0.0;
        while (std::fgets(line, sizeof line, out))
            if (std::sscanf(line, "first load %lf ms", &value) == 1) ms.push_back(value);
        pclose(out);
    }
    return benchtable::Median(ms);
}

// One run of the executable: its wall seconds, the frames it reports, and whether it said it
// had no sound device.
struct ExecutableRun {
    double seconds = 0.0;
    long frames = 0;
    bool noSoundDevice = false;
};

ExecutableRun RunExecutable(const std::string& command) {
    ExecutableRun run;
    run.seconds = benchtable::SecondsOf([&] {
        FILE* out = popen(command.c_str(), "r");
        if (!out) return;
        char line[512];
        while (std::fgets(line, sizeof line, out)) {
            const std::string s(line);
            if (s.find("no output device") != std::string::npos) run.noSoundDevice = true;
            const auto at = s.rfind(" frames");
            if (at == std::string::npos) continue;
            const auto from = s.rfind(' ', at - 1);
            run.frames = std::atol(s.substr(from + 1, at - from - 1).c_str());
        }
        pclose(out);
    });
    return run;
}

// A 540x960 offscreen GL ES 3 context for the in-process drawing, or null (said why).
std::unique_ptr<engine::Window> OffscreenWindow() {
    engine::Window::Options o;
    o.width = 540;
    o.height = 960;
    o.offscreen = true;
    std::string why;
    auto window = engine::Window::Open(o, &why);
    if (!window) std::printf("render: no offscreen GL ES 3 context (%s)\n", why.c_str());
    return window;
}

// Milliseconds of each drawn frame (frame logic, drawing and the GL finish) of the playground
// script at 540x960, in process; the rasteriser's threads as LP_NUM_THREADS sets them.
std::vector<double> PlaygroundRenderFrames(int frames) {
    std::vector<double> ms;
    auto window = OffscreenWindow();
    if (!window) return ms;
    OrvGameBase::RunState::ResetAll();
    auto assets = std::make_shared<engine::AssetFolder>(MASKRUN_ASSETS_DIR);
    std::ifstream in(std::string(MASKRUN_ASSETS_DIR) + "/input/playground.input");
    std::stringstream text;
    text << in.rdbuf();
    {
        engine::Runtime rt;
        engine::SceneLoader(assets).Install(rt);
        rt.Service<engine::AnimationSystem>().SetAssets(assets);
        rt.SetInputSource(std::make_unique<engine::ScriptedInput>(
            engine::ScriptedInput::Parse(text.str(), "playground.input")));
        engine::SceneRenderer::SetAssetRoot(MASKRUN_ASSETS_DIR);
        auto& renderer = rt.Service<engine::SceneRenderer>();
        renderer.SetViewport(window->Width(), window->Height());
        renderer.SetAutoRender(true);
        rt.SetBuildList({"scenes/Playground.scene"});
        rt.LoadSceneNow(0);
        renderer.Preload();
        for (int f = 0; f < frames; ++f) {
            ms.push_back(1e3 * benchtable::SecondsOf([&] {
                             rt.Frame(1.0 / 60.0);
                             glFinish();
                         }));
        }
    }
    return ms;
}

// Milliseconds of each drawn frame of a real level at 540x960, in process, played by the bot
// (as `maskrun --autoplay` plays it) from the first frame until the level ends or fails (at most
// `frames`). With `before` > 0 that level is played first for `beforeFrames` frames by the same
// runtime and renderer, as a session goes from one level to the next, and only the frames of
// `level` are given.
std::vector<double> LevelRenderFrames(int level, int frames, int before = 0, int beforeFrames = 0) {
    std::vector<double> ms;
    engine::Font::PrepareDefault();  // as the game does before it opens its window
    auto window = OffscreenWindow();
    if (!window) return ms;
    OrvGameBase::RunState::ResetAll();
    const app::GameAssets opened = app::OpenGameAssets(MASKRUN_ASSETS_DIR);
    const std::shared_ptr<engine::AssetFolder>& assets = opened.folder;
    {
        engine::Runtime rt;
        engine::SceneLoader(assets).Install(rt);
        rt.Service<engine::AnimationSystem>().SetAssets(assets);
        rt.SetInputSource(
            std::make_unique<app::AutoplayInput>(rt, app::AutoplayInput::Style::Good));
        engine::SceneRenderer::SetAssetRoot(MASKRUN_ASSETS_DIR);
        auto& renderer = rt.Service<engine::SceneRenderer>();
        renderer.SetViewport(window->Width(), window->Height());
        renderer.SetAutoRender(true);
        rt.SetBuildList(opened.build);
        rt.OnSceneLoaded([&renderer](int) { renderer.Preload(); });
        bool over = false;
        const app::ObserverGuard unhook;
        OrvGameBase::Events::SetRaiseObserver(
            [&over](OrvGameBase::EventName name, const engine::Arg&) {
                if (name == OrvGameBase::EventName::LevelEnd ||
                    name == OrvGameBase::EventName::LevelFail)
                    over = true;
            });
        if (before > 0) {
            game::GameLoop::SetLevel(before);
            rt.LoadSceneNow(before);
            for (int f = 0; f < beforeFrames && !over; ++f) {
                rt.Frame(1.0 / 60.0);
                glFinish();  // as a shown frame is; the level's frames do not wait for these
            }
            over = false;
        }
        game::GameLoop::SetLevel(level);
        // The load (and the preload it calls) happens within a frame in the game: it is kept as
        // the first entry, so a level start's frames can be read off the front.
        ms.push_back(1e3 * benchtable::SecondsOf([&] {
                         rt.LoadSceneNow(level);
                         glFinish();
                     }));
        for (int f = 0; f < frames && !over; ++f) {
            ms.push_back(1e3 * benchtable::SecondsOf([&] {
                             rt.Frame(1.0 / 60.0);
                             glFinish();
                         }));
        }
        std::printf("render Level%d: %s after %zu frames\n", level,
                    over ? "the level ended" : "stopped", ms.size());
    }
    return ms;
}

// The load's frame and the ten after it, as text, and how many of them went over 16.7 ms.
std::pair<std::string, long> LevelStart(const std::vector<double>& ms) {
    std::string start;
    long dropped = 0;
    for (size_t i = 0; i < std::min<size_t>(ms.size(), 11); ++i) {
        char one[32];
        std::snprintf(one, sizeof one, "%s%.1f", i ? " " : "", ms[i]);
        start += one;
        dropped += ms[i] > 1000.0 / 60.0;
    }
    return {start, dropped};
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    // `make bench` passes every program the benchmark library's own flags: they are not modes.
    const std::string first = argc > 1 ? argv[1] : "";
    const std::string mode = first.rfind("--benchmark", 0) == 0 ? "" : first;
    if (mode == "--load-loop" && argc == 5)
        return LoadLoop(argv[2], std::atoi(argv[3]), std::string(argv[4]) == "fresh");
    if (mode == "--first-load" && argc == 3) return FirstLoad(argv[2]);
    if (mode == "--level-start" && argc > 4 && std::string(argv[argc - 1]) == "--no-warm-up") {
        engine::SceneRenderer::SetWarmUp(false);
        --argc;
    }
    if (mode == "--level-start" && (argc == 4 || argc == 5)) {
        setenv("LP_NUM_THREADS", "2", 0);
        const int level = std::atoi(argv[2]);
        const std::vector<double> ms =
            argc == 5 ? LevelRenderFrames(level, std::atoi(argv[3]), level - 1, std::atoi(argv[4]))
                      : LevelRenderFrames(level, std::atoi(argv[3]));
        for (size_t i = 0; i < ms.size(); ++i)
            std::printf("%s %zu: %.2f ms\n", i ? "frame" : "load", i, ms[i]);
        return 0;
    }
    if (!mode.empty() && mode != "--loads") {
        std::fprintf(stderr,
                     "usage: %s [--loads | --load-loop SCENE COUNT fresh|again | --first-load "
                     "SCENE | --level-start N FRAMES [BEFORE] [--no-warm-up]]\n",
                     argv[0]);
        return 2;
    }
    // Two rasteriser threads, as the target asks, unless the caller says otherwise.
    setenv("LP_NUM_THREADS", "2", 0);
    const fs::path exe = fs::absolute(fs::path(argv[0])).parent_path().parent_path() / "maskrun";
    const fs::path data = fs::temp_directory_path() / "maskrun-headless-bench";
    fs::create_directories(data);
    const std::string assets = MASKRUN_ASSETS_DIR;
    const std::string args =
        "' --assets '" + assets + "' --data-dir '" + data.string() + "' --headless ";
    const std::string base = "ALSOFT_DRIVERS=null '" + exe.string() + args;
    // No driver named: the game opens no sound device where the machine has no sound output.
    const std::string quiet = "env -u ALSOFT_DRIVERS '" + exe.string() + args;

    const SceneLoads loads = HeaviestLoad();
    const std::string scene = loads.scene;
    benchtable::Row("scene load, heaviest shipped scene (" + scene + "), files read and parsed",
                    "<= 10 ms", benchtable::Format("%.2f ms", loads.firstMs, kLoads),
                    loads.firstMs / 10.0);
    benchtable::Row("scene load, heaviest shipped scene (" + scene + "), files parsed before",
                    "<= 10 ms", benchtable::Format("%.2f ms", loads.againMs, kLoads),
                    loads.againMs / 10.0);
    const double firstMs = FirstLoadInNewProcess(fs::absolute(argv[0]), scene, 5);
    benchtable::Row("first scene load in a new process (" + scene + ")", "<= 8 ms",
                    benchtable::Format("%.2f ms", firstMs, 5), firstMs / 8.0);
    if (mode == "--loads") return 0;

    // The playground script as a whole process, twice over: as a headless run starts on a
    // machine with no sound output (no sound device is opened; such machines run the balance
    // reports and CI), and with the audio library's null device, which mixes into nothing on a
    // thread of its own as a real device would. The two are run in turns.
    const std::string script =
        "--scene Playground --input '" + assets + "/input/playground.input' 2>&1";
    std::vector<double> speeds, speedsNull;
    bool openedDevice = false;  // this machine has a sound output the game found
    for (int run = 0; run < 5; ++run) {
        for (const bool nullDevice : {false, true}) {
            const std::string command = (nullDevice ? base : quiet) + script;
            const ExecutableRun r = RunExecutable(command);
            if (!nullDevice && !r.noSoundDevice) openedDevice = true;
            if (r.seconds > 0 && r.frames > 0)
                (nullDevice ? speedsNull : speeds)
                    .push_back(static_cast<double>(r.frames) / 60.0 / r.seconds);
        }
    }
    const double speed = benchtable::Median(speeds);
    const double speedNull = benchtable::Median(speedsNull);
    std::printf(
        "headless playground script, whole process: %.0fx real time without a sound device, "
        "%.0fx with the null sound device\n",
        speed, speedNull);
    benchtable::Row(openedDevice ? "headless playground script, whole process, vs real time "
                                   "(this machine's sound device)"
                                 : "headless playground script, whole process, vs real time "
                                   "(no sound device)",
                    ">= 500x", benchtable::Format("%.0fx", speed, static_cast<int>(speeds.size())),
                    speed / 500.0);
    benchtable::Row("headless playground script, whole process, vs real time (null sound device)",
                    ">= 500x",
                    benchtable::Format("%.0fx", speedNull, static_cast<int>(speedsNull.size())),
                    speedNull / 500.0);

    const std::string sceneName = fs::path(scene).stem().string();
    std::vector<double> launch;
    for (int run = 0; run < 5; ++run) {
        const ExecutableRun r =
            RunExecutable(base + "--render-every-frame --frames 1 --scene " + sceneName + " 2>&1");
        if (r.frames == 1) launch.push_back(r.seconds * 1e3);
    }
    const double launchMs = benchtable::Median(launch);
    benchtable::Row(
        "launch to first drawn frame and exit, " + sceneName + ", offscreen", "<= 200 ms",
        benchtable::Format("%.0f ms", launchMs, static_cast<int>(launch.size())), launchMs / 200.0);
    // A phone's first launch: a fresh data directory and an empty shader cache for every run.
    std::vector<double> cold;
    for (int run = 0; run < 5; ++run) {
        const fs::path fresh =
            fs::temp_directory_path() /
            ("maskrun-cold-launch-" + std::to_string(run) + "-" +
             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(fresh / "data");
        fs::create_directories(fresh / "shaders");
        const std::string command =
            "MESA_SHADER_CACHE_DIR='" + (fresh / "shaders").string() + "' MESA_GLSL_CACHE_DIR='" +
            (fresh / "shaders").string() + "' ALSOFT_DRIVERS=null '" + exe.string() +
            "' --assets '" + assets + "' --data-dir '" + (fresh / "data").string() +
            "' --headless --render-every-frame --frames 1 --scene " + sceneName + " 2>&1";
        const ExecutableRun r = RunExecutable(command);
        if (r.frames == 1) cold.push_back(r.seconds * 1e3);
        fs::remove_all(fresh);
    }
    const double coldMs = benchtable::Median(cold);
    benchtable::Row(
        "launch to first drawn frame and exit, " + sceneName + ", offscreen, empty caches",
        "<= 200 ms", benchtable::Format("%.0f ms", coldMs, static_cast<int>(cold.size())),
        coldMs / 200.0);
    const std::vector<double> frames = PlaygroundRenderFrames(600);
    if (!frames.empty()) {
        const double p50 = Percentile(frames, 0.5), p90 = Percentile(frames, 0.9),
                     p99 = Percentile(frames, 0.99);
        const long over =
            std::count_if(frames.begin(), frames.end(), [](double f) { return f > 1000.0 / 60.0; });
        std::printf(
            "render 540x960 playground: median %.2f ms, p90 %.2f ms, p99 %.2f ms, %ld of "
            "%zu frames over 16.7 ms\n",
            p50, p90, p99, over, frames.size());
        char measured[160];
        std::snprintf(measured, sizeof measured, "p99 %.2f ms of %zu frames (median %.2f ms)", p99,
                      frames.size(), p50);
        benchtable::Row("render 540x960, 2 rasteriser threads, real playground, p99", "<= 16.7 ms",
                        measured, p99 / (1000.0 / 60.0));
    }
    // A whole real level drawn, the heaviest of the list.
    std::vector<double> level = LevelRenderFrames(12, 3600);
    if (level.size() > 11) {
        // A level start: the load's frame and the ten after it.
        const auto [start, dropped] = LevelStart(level);
        std::printf("level start, Level12, ms of the load's frame and the next ten: %s\n",
                    start.c_str());
        benchtable::Row("level start, Level12, frames over 16.7 ms (the load's and the next ten)",
                        "0", std::to_string(dropped) + " (frames " + start + " ms)",
                        static_cast<double>(dropped));
        level.erase(level.begin());
    }
    // A level start as a session has it: Level11 played for 10 s by the same runtime and
    // renderer, then Level12 loaded, as the game goes on to the next level.
    const std::vector<double> next = LevelRenderFrames(12, 10, 11, 600);
    if (next.size() == 11) {
        const auto [start, dropped] = LevelStart(next);
        std::printf(
            "level start after Level11, Level12, ms of the load's frame and the next ten: "
            "%s\n",
            start.c_str());
        benchtable::Row(
            "level start after another level (Level11, then Level12), frames over 16.7 ms", "0",
            std::to_string(dropped) + " (frames " + start + " ms)", static_cast<double>(dropped));
    }
    if (!level.empty()) {
        const double p50 = Percentile(level, 0.5), p99 = Percentile(level, 0.99);
        const long over =
            std::count_if(level.begin(), level.end(), [](double f) { return f > 1000.0 / 60.0; });
        std::printf(
            "render 540x960 Level12: median %.2f ms, p99 %.2f ms, %ld of %zu frames over "
            "16.7 ms\n",
            p50, p99, over, level.size());
        char measured[160];
        std::snprintf(measured, sizeof measured, "p99 %.2f ms of %zu frames (median %.2f ms)", p99,
                      level.size(), p50);
        benchtable::Row("render 540x960, 2 rasteriser threads, whole Level12, p99", "<= 16.7 ms",
                        measured, p99 / (1000.0 / 60.0));
    }
    fs::remove_all(data);
    return 0;
}
