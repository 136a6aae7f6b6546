#include "app/Balance.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/GameServices.h"
#include "app/MaskReport.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/PrefsStore.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetFolder.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/SceneLoader.h"
#include "framework/EventName.h"
#include "framework/Events.h"
#include "framework/TimeControl.h"
#include "framework/TouchController.h"
#include "game/GameTypes.h"
#include "game/course/DiamondUIAnim.h"
#include "game/flow/GameLoop.h"
#include "game/mask/Collector.h"
#include "game/mask/MaskStateBehaviour.h"
#include "game/mask/PlayerController.h"
#include "game/mask/RobotStateBehaviour.h"
#include "framework/RunState.h"

namespace app {

namespace {

// A run that has not ended after this much game time counts as neither won nor lost.
constexpr double kMaxSeconds = 120.0;
constexpr double kFrameSeconds = 1.0 / 60.0;

struct ObserverReset {
    ~ObserverReset() { OrvGameBase::Events::SetRaiseObserver(nullptr); }
};

const char* StyleName(AutoplayInput::Style style) {
    return style == AutoplayInput::Style::Bad ? "bad" : "good";
}

// What every run of a report shares: the assets folder, its build list and the scene loader
// (made once per report rather than once per run).
struct SharedAssets {
    std::shared_ptr<engine::AssetFolder> folder;
    std::vector<std::string> build;
    engine::SceneLoader loader;

    explicit SharedAssets(const std::string& assetsDir)
        : folder(std::make_shared<engine::AssetFolder>(assetsDir)),
          build(engine::BuildList::Load(*folder)),
          loader(folder) {}
};

BalanceRun Play(SharedAssets& shared, int level, uint32_t seed, AutoplayInput::Style style);

}  // namespace

BalanceRun PlayWithBot(const std::string& assetsDir, int level, uint32_t seed,
                       AutoplayInput::Style style) {
    game::RegisterGameTypes();
    SharedAssets shared(assetsDir);
    return Play(shared, level, seed, style);
}

namespace {

BalanceRun Play(SharedAssets& shared, int level, uint32_t seed, AutoplayInput::Style style) {
    const std::shared_ptr<engine::AssetFolder>& assets = shared.folder;
    const std::vector<std::string>& build = shared.build;

    engine::RuntimeConfig config;
    config.seed = seed;
    config.prefs = engine::PrefsStore::OpenInMemory();
    engine::Runtime rt(std::move(config));
    InstallGameServices(rt, shared.loader, assets, build);
    // Nothing is drawn: the bones' sway would be computed for no one.
    rt.Service<engine::AnimationSystem>().SetSpringBonesRun(false);
    rt.SetInputSource(std::make_unique<AutoplayInput>(rt, style));
    OrvGameBase::RunState::ResetAll();
    game::GameLoop::SetLevel(level);

    BalanceRun run;
    run.level = level;
    run.seed = seed;
    run.style = style;
    double firstTouch = -1.0;
    const int coinsBefore = game::GameLoop::Coin();
    ObserverReset reset;
    OrvGameBase::Events::SetRaiseObserver([&](OrvGameBase::EventName name, const engine::Arg&) {
        using OrvGameBase::EventName;
        if (name == EventName::TouchBegin && firstTouch < 0) firstTouch = rt.GetTime().time;
        if (name == EventName::AddCollactableToStack) ++run.piecesTaken;
        if (name == EventName::RemoveCollectableFromStack) ++run.piecesLost;
        if (run.outcome != "none") return;
        if (name == EventName::LevelEnd) run.outcome = "success";
        if (name == EventName::LevelFail) run.outcome = "fail";
        if (run.outcome != "none") run.duration = rt.GetTime().time - std::max(firstTouch, 0.0);
    });
    rt.LoadSceneNow(0);
    while (run.outcome == "none" && rt.GetTime().unscaledTime < kMaxSeconds)
        rt.Frame(kFrameSeconds);
    if (run.outcome == "none") run.duration = rt.GetTime().time - std::max(firstTouch, 0.0);
    run.scene = rt.ActiveSceneName();
    run.runnerLevel = MaskReport::RunnerLevel();
    run.coins = game::GameLoop::Coin() - coinsBefore;
    run.gameSeconds = rt.GetTime().time;
    return run;
}

}  // namespace

int RunBalance(const BalanceOptions& options) {
    std::vector<BalanceRun> runs;
    const auto started = std::chrono::steady_clock::now();
    double gameSeconds = 0.0;
    int lastLevel = options.lastLevel;
    try {
        game::RegisterGameTypes();
        SharedAssets shared(options.assetsDir);
        for (int level = options.firstLevel; lastLevel == 0 || level <= lastLevel; ++level) {
            for (int seed = 1; seed <= options.seeds; ++seed) {
                for (auto style : {AutoplayInput::Style::Good, AutoplayInput::Style::Bad}) {
                    if (style == AutoplayInput::Style::Bad && !options.bad) continue;
                    runs.push_back(Play(shared, level, seed, style));
                    gameSeconds += runs.back().gameSeconds;
                }
            }
            // Without a range the report covers the level list once.
            if (lastLevel == 0) lastLevel = std::max(game::GameLoop::GetUsableSceneCount(), 1);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "maskrun balance: %s\n", e.what());
        return 2;
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double throughput = wall > 0 ? gameSeconds / wall : 0.0;

    if (options.json) {
        nlohmann::json out;
        out["runs"] = nlohmann::json::array();
        for (const BalanceRun& r : runs) {
            out["runs"].push_back({{"level", r.level},
                                   {"scene", r.scene},
                                   {"seed", r.seed},
                                   {"bot", StyleName(r.style)},
                                   {"outcome", r.outcome},
                                   {"duration", r.duration},
                                   {"runnerLevel", r.runnerLevel},
                                   {"coins", r.coins},
                                   {"piecesTaken", r.piecesTaken},
                                   {"piecesLost", r.piecesLost}});
        }
        out["gameSeconds"] = gameSeconds;
        out["wallSeconds"] = wall;
        out["throughput"] = throughput;
        std::printf("%s\n", out.dump(2).c_str());
        return 0;
    }
    int shownLevel = -1;
    for (const BalanceRun& r : runs) {
        if (r.level != shownLevel) {
            shownLevel = r.level;
            std::printf("\nlevel %d (%s)\n", r.level, r.scene.c_str());
            std::printf("  %-4s %-4s %-8s %8s %6s %6s %6s %5s\n", "bot", "seed", "outcome",
                        "duration", "level", "coins", "taken", "lost");
        }
        std::printf("  %-4s %-4u %-8s %7.1fs %6d %6d %6d %5d\n", StyleName(r.style), r.seed,
                    r.outcome == "success" ? "won"
                    : r.outcome == "fail"  ? "lost"
                                           : "unended",
                    r.duration, r.runnerLevel, r.coins, r.piecesTaken, r.piecesLost);
    }
    std::printf("\n%zu run(s), %.0f game seconds in %.1f wall seconds: %.0fx real time\n",
                runs.size(), gameSeconds, wall, throughput);
    return 0;
}

}  // namespace app
