// One headless frame of a playground run: the runner (steered by a sweeping drag) pushing a
// column of collected masks through a course of 300 pieces, with everything a frame does
// except drawing — game logic, physics, tweens, animators and spring bones. The masks, the
// runner and the pieces are the game's own templates. The aim is under 0.25 ms per frame on
// one core with 50 masks, and a cost that grows no faster than linearly with the column and
// the course (the table's local exponents, up to 800 masks and 10,000 pieces).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Bootstrap.h"
#include "bench/BenchTable.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/AssetRef.h"
#include "engine/core/SceneObject.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetFolder.h"
#include "engine/scene/SceneLoader.h"
#include "framework/Events.h"
#include "framework/RunState.h"
#include "framework/TimeController.h"
#include "framework/TouchController.h"
#include "game/GameTypes.h"
#include "game/flow/GameLoop.h"
#include "game/mask/Collectable.h"

namespace {

const char* const kPieces[] = {"Eyes",     "Mouth",   "Nose",    "Eyebrows", "Hair",
                               "Beard",    "Ears",    "Earings", "Glasses",  "Hat",
                               "Piercing", "Bandana", "Choker",  "Lipstick", "Dollar"};

struct Playground {
    std::unique_ptr<engine::Runtime> rt;
    engine::ScriptedInput* input = nullptr;
    engine::SceneObject* camera = nullptr;
    engine::SceneObject* runner = nullptr;
    long frame = 0;

    explicit Playground(int masks, int pieces = 300) {
        game::RegisterGameTypes();
        auto assets = std::make_shared<engine::AssetFolder>(MASKRUN_ASSETS_DIR);
        rt = std::make_unique<engine::Runtime>();
        engine::SceneLoader loader(assets);
        loader.Install(*rt);
        rt->Service<engine::AnimationSystem>().SetAssets(assets);
        rt->Service<engine::PhysicsWorld>();
        rt->Tweens();
        auto in = std::make_unique<engine::ScriptedInput>();
        input = in.get();
        rt->SetInputSource(std::move(in));

        camera = rt->CreateObject("Main Camera");
        camera->SetTag("MainCamera");
        camera->SetLocalPosition(kCameraOffset);
        camera->AddComponent<engine::Camera>();
        auto* controls = rt->CreateObject("Controls");
        controls->AddComponent<OrvGameBase::TouchController>();
        controls->AddComponent<OrvGameBase::TimeController>();
        rt->Instantiate(engine::AssetRef{"templates/ArtMaterials.template"});
        runner = rt->Instantiate(engine::AssetRef{"templates/Runner.template"});
        for (int i = 0; i < pieces; ++i) {
            const std::string name = kPieces[i % (sizeof(kPieces) / sizeof(kPieces[0]))];
            auto* piece =
                rt->Instantiate(engine::AssetRef{"templates/pieces/" + name + ".template"});
            piece->SetLocalPosition(engine::Vec3(static_cast<float>(i % 5 - 2) * 0.9f, 0.5f,
                                                 8.0f + static_cast<float>(i) * 0.8f));
        }
        rt->Frame(1.0 / 60.0);
        // The column: masks announced as collected, as the runner's contact pick-up does.
        for (int i = 0; i < masks; ++i) {
            auto* mask = rt->Instantiate(engine::AssetRef{"templates/CourseMask.template"});
            mask->SetLocalPosition(engine::Vec3(0, 0.7f, -3.0f - static_cast<float>(i)));
            rt->Frame(1.0 / 60.0);
            auto* c = mask->GetComponent<game::Collectable>();
            c->isCollected = true;
            OrvGameBase::Events::InvokeEvent(OrvGameBase::EventName::AddCollactableToStack,
                                             engine::Arg(static_cast<engine::Component*>(c)));
        }
        input->Inject(0, engine::TouchPhase::Began, engine::Vec2(270, 200));
        Step();
    }

    void Step() {
        ++frame;
        const float x = 270.0f + 150.0f * std::sin(static_cast<float>(frame) * 0.05f);
        input->Inject(0, engine::TouchPhase::Moved, engine::Vec2(x, 200));
        // The camera rides behind the runner, as a level's camera rig keeps it.
        camera->SetPosition(engine::Vec3(0.0f, 0.0f, runner->Position().z) + kCameraOffset);
        rt->Frame(1.0 / 60.0);
    }

    static constexpr engine::Vec3 kCameraOffset{0.0f, 6.0f, -8.0f};
};

void PlaygroundFrame(benchmark::State& state) {
    Playground p(static_cast<int>(state.range(0)));
    for (auto _ : state)
        p.Step();
    state.SetComplexityN(state.range(0));
}

// A fixed number of frames (20 s of play) so that every repetition plays the same stretch.
BENCHMARK(PlaygroundFrame)
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Iterations(1200)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

// One headless frame of a real level at its busiest stretch, played with its shipped script:
// the scene as the game loads it (course, hazards in motion, course masks, the column of
// collected masks, scenery), frames run as the executable runs them without drawing.
struct Level {
    std::unique_ptr<engine::Runtime> rt;

    Level(int level, double busyFrom) {
        const app::GameAssets opened = app::OpenGameAssets(MASKRUN_ASSETS_DIR);
        const std::shared_ptr<engine::AssetFolder>& assets = opened.folder;
        rt = std::make_unique<engine::Runtime>();
        engine::SceneLoader loader(assets);
        loader.Install(*rt);
        rt->SetBuildList(opened.build);
        rt->Service<engine::AnimationSystem>().SetAssets(assets);
        rt->Service<engine::PhysicsWorld>();
        rt->Tweens();
        const std::string script =
            std::string(MASKRUN_ASSETS_DIR) + "/input/level" + std::to_string(level) + ".input";
        std::ifstream in(script);
        std::ostringstream text;
        text << in.rdbuf();
        rt->SetInputSource(std::make_unique<engine::ScriptedInput>(
            engine::ScriptedInput::Parse(text.str(), script)));
        OrvGameBase::RunState::ResetAll();
        game::GameLoop::SetLevel(level);
        rt->LoadSceneNow(level);  // Level1 and Level2 follow the start scene in the build
        while (rt->GetTime().time < busyFrom)
            rt->Frame(1.0 / 60.0);
    }
};

// Arguments: the level and the second of play where the measured stretch begins.
void LevelFrame(benchmark::State& state) {
    Level l(static_cast<int>(state.range(0)), static_cast<double>(state.range(1)));
    for (auto _ : state)
        l.rt->Frame(1.0 / 60.0);
}

// Three seconds of play per run. Level 1 from 26 s: the column of three masks, the punch bag,
// the bills and the cutter; from 45 s: the avenue, six mannequins taking the column's masks.
// Level 2 from 22 s: the column past the melter towards the cutter and the stall; from 46 s:
// the masks parked at the tower and the marker's rise.
BENCHMARK(LevelFrame)
    ->Args({1, 26})
    ->Args({1, 45})
    ->Args({2, 22})
    ->Args({2, 46})
    ->Iterations(180)
    ->Unit(benchmark::kMicrosecond);

// Processor seconds of this thread spent in `fn`: the cost on one core, which the wall clock of
// a shared machine overstates by the time other work holds the core.
template <class Fn>
double ThreadSecondsOf(Fn&& fn) {
    const auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
    };
    const double start = now();
    fn();
    return now() - start;
}

// Seconds per frame on one core: the median of `turns` stretches of 600 frames, after
// `settle` frames left untimed.
double SecondsPerFrame(int masks, int pieces, int turns, int settle = 0) {
    Playground p(masks, pieces);
    for (int i = 0; i < settle; ++i)
        p.Step();
    std::vector<double> runs;
    for (int t = 0; t < turns; ++t) {
        runs.push_back(ThreadSecondsOf([&] {
                           for (int i = 0; i < 600; ++i)
                               p.Step();
                       }) /
                       600.0);
    }
    return benchtable::Median(runs);
}

// The busy phase: the 600 frames (10 s) right after a column of `masks` has formed, while the
// ripples run and the spring bones fade in, each frame timed on its own. Per run the median and
// the 99th percentile of its frames; the figures are the medians over `turns` runs.
struct BusyPhase {
    double median = 0.0;
    double p99 = 0.0;
};
BusyPhase BusyPhaseOf(int masks, int turns) {
    std::vector<double> medians, p99s;
    for (int t = 0; t < turns; ++t) {
        Playground p(masks, 300);
        std::vector<double> frames;
        for (int i = 0; i < 600; ++i)
            frames.push_back(ThreadSecondsOf([&] { p.Step(); }));
        std::sort(frames.begin(), frames.end());
        medians.push_back(frames[frames.size() / 2]);
        p99s.push_back(frames[frames.size() * 99 / 100]);
    }
    return {benchtable::Median(medians), benchtable::Median(p99s)};
}

std::string BusyText(const BusyPhase& busy, int turns) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.1f us / %.1f us (medians of %d)", busy.median * 1e6,
                  busy.p99 * 1e6, turns);
    return buf;
}

// Least-squares slope and intercept of y over x, and the local exponent of the last two points
// (1 for linear growth, 2 for quadratic).
void PrintGrowth(const char* what, const std::vector<double>& x, const std::vector<double>& y,
                 const std::vector<double>& growth) {
    const double n = static_cast<double>(x.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double intercept = (sy - slope * sx) / n;
    for (size_t i = 0; i < x.size(); ++i)
        std::printf("%s %6.0f: %8.1f us per frame\n", what, x[i], y[i] * 1e6);
    std::printf("%s: fit %.1f us + %.3f us each, local exponents", what, intercept * 1e6,
                slope * 1e6);
    for (size_t i = 1; i < growth.size(); ++i)
        std::printf(" %.2f", growth[i]);
    std::printf("\n");
}

// Local exponents of the cost above the smallest case between neighbouring points.
std::vector<double> Exponents(const std::vector<double>& x, const std::vector<double>& y) {
    std::vector<double> e{0.0};
    for (size_t i = 1; i < x.size(); ++i) {
        const double a = y[i - 1] - y[0], b = y[i] - y[0];
        e.push_back(i > 1 && a > 0 && b > 0
                        ? std::log(b / a) / std::log(x[i] / x[i - 1])
                        : std::log(y[i] / y[i - 1]) / std::log(x[i] / x[i - 1]));
    }
    return e;
}

}  // namespace

int main(int argc, char** argv) {
    // --only=MASKS,PIECES,FRAMES plays that one case for that many frames and exits: for
    // profilers and instruction counters, which cannot afford the whole table.
    for (int i = 1; i < argc; ++i) {
        int masks = 0, pieces = 0, frames = 0;
        if (std::sscanf(argv[i], "--only=%d,%d,%d", &masks, &pieces, &frames) == 3) {
            Playground p(masks, pieces);
            const double seconds = ThreadSecondsOf([&] {
                for (int f = 0; f < frames; ++f)
                    p.Step();
            });
            std::printf("%d masks, %d pieces: %.1f us per frame over %d frames\n", masks, pieces,
                        seconds / std::max(frames, 1) * 1e6, frames);
            return 0;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    constexpr int kTurns = 5;
    const BusyPhase busy = BusyPhaseOf(200, kTurns);
    std::printf("busy phase, 200 masks: median %.1f us, p99 %.1f us per frame\n", busy.median * 1e6,
                busy.p99 * 1e6);
    const std::vector<double> masks{1, 10, 50, 100, 200, 400, 800};
    std::vector<double> maskCost;
    for (double m : masks)
        maskCost.push_back(SecondsPerFrame(static_cast<int>(m), 300, kTurns));
    const std::vector<double> maskGrowth = Exponents(masks, maskCost);
    PrintGrowth("column", masks, maskCost, maskGrowth);

    // The column as it has settled: right after it forms, the tail of a long column is still
    // closing up on the masks ahead (the bench lays them out 1 m apart), and its masks' boxes
    // overlap their neighbours' in the broadphase, which turns each pair down every frame; at
    // 800 masks that lasts beyond the stretches above. Not a table row: the row is the
    // column as it forms.
    {
        constexpr int kSettle = 3000;
        const std::vector<double> settledMasks{1, 400, 800};
        std::vector<double> settledCost;
        for (double m : settledMasks)
            settledCost.push_back(SecondsPerFrame(static_cast<int>(m), 300, kTurns, kSettle));
        const std::vector<double> settledGrowth = Exponents(settledMasks, settledCost);
        PrintGrowth("column after 3,000 frames", settledMasks, settledCost, settledGrowth);
    }

    const std::vector<double> pieces{0, 300, 1000, 3000, 10000};
    std::vector<double> pieceCost;
    for (double p : pieces)
        pieceCost.push_back(SecondsPerFrame(50, static_cast<int>(p), kTurns));
    const std::vector<double> pieceGrowth = Exponents(pieces, pieceCost);
    PrintGrowth("course pieces", pieces, pieceCost, pieceGrowth);

    const double at200 = maskCost[4];
    benchtable::Row("playground frame, column of 200 masks, one core", "<= 250 us",
                    benchtable::Format("%.1f us", at200 * 1e6, kTurns), at200 / 250e-6);
    benchtable::Row("busy phase, first 10 s after a 200-mask column forms, median / p99",
                    "<= 200 us / <= 300 us", BusyText(busy, kTurns),
                    std::max(busy.median / 200e-6, busy.p99 / 300e-6));
    // The largest local exponent from 50 masks up, and from 1,000 pieces up.
    const double columnExponent = *std::max_element(maskGrowth.begin() + 3, maskGrowth.end());
    const double courseExponent = *std::max_element(pieceGrowth.begin() + 3, pieceGrowth.end());
    // The exponents are of the cost above the smallest case, each cost a median of kTurns.
    const auto exponentText = [](double e, const char* above) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "%.2f (cost above %s, medians of %d)", e, above, kTurns);
        return std::string(buf);
    };
    benchtable::Row("growth, column 50 -> 800 masks (largest local exponent)", "<= 1.1",
                    exponentText(columnExponent, "1 mask"), columnExponent / 1.1);
    benchtable::Row("growth, course 1,000 -> 10,000 pieces (largest local exponent)", "<= 1.1",
                    exponentText(courseExponent, "0 pieces"), courseExponent / 1.1);
    // The frame loop alone against real time, on the stock playground (10 masks, 300 pieces).
    const double speed = (1.0 / 60.0) / maskCost[1];
    benchtable::Row("frame loop alone, playground, vs real time", ">= 1,000x",
                    benchtable::Format("%.0fx", speed, kTurns), speed / 1000.0);
    return 0;
}
