/*
 * Plays levels with the autoplay bot, without sound or drawing, and turns the results into a
 * report. RunBalance opens the assets once and calls Play for each level, seed and style it is
 * asked for; PlayWithBot does the same for a single run. Play builds a new runtime, steps it until
 * the level ends or time runs out, and fills a BalanceRun from events and from the runner's level.
 * SummariseLevels then folds the runs into one row per level, which feeds both the SVG curve and
 * the printed or JSON report.
 */
#include "app/Balance.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/Bootstrap.h"
#include "app/GameServices.h"
#include "app/MaskReport.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/PrefsStore.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetFolder.h"
#include "engine/scene/SceneLoader.h"
#include "framework/EventName.h"
#include "framework/Events.h"
#include "framework/RunState.h"
#include "framework/TimeControl.h"
#include "framework/TouchController.h"
#include "game/GameTypes.h"
#include "game/course/DiamondUIAnim.h"
#include "game/flow/GameLoop.h"
#include "game/mask/Collector.h"
#include "game/mask/MaskStateBehaviour.h"
#include "game/mask/PlayerController.h"
#include "game/mask/RobotStateBehaviour.h"

namespace app {

namespace {

// A run that has not ended after this much game time counts as neither won nor lost.
constexpr double kMaxSeconds = 120.0;
// A fixed step, independent of the wall clock: runs can go as fast as the processor allows, and a
// slow machine sees the same frames as a fast one.
constexpr double kFrameSeconds = 1.0 / 60.0;

const char* StyleName(AutoplayInput::Style style) {
    return AutoplayStyleName(style);
}

// Nothing of a report is heard: its runs go many times faster than real time, and a sound
// device opened, mixed and closed for every run would cost more than the run's frames. Made
// before the run's runtime, so its audio service finds the choice, and put back after it.
class SilentAudio {
public:
    // SetSilent hands back the setting it replaces, which the destructor puts back. Copying is
    // deleted because a second owner would restore the setting a second time, at the wrong moment.
    SilentAudio() : before_(engine::AudioSystem::SetSilent(true)) {}
    ~SilentAudio() { engine::AudioSystem::SetSilent(before_); }
    SilentAudio(const SilentAudio&) = delete;
    SilentAudio& operator=(const SilentAudio&) = delete;

private:
    bool before_;
};

// What every run of a report shares: the assets folder, its build list and the scene loader
// (made once per report rather than once per run).
struct SharedAssets {
    // Members are initialised in the order they are declared, not in the order of the initialiser
    // list. The loader is built from the folder member, so folder has to stay above it: the
    // pointer in opened has been moved from by then.
    std::shared_ptr<engine::AssetFolder> folder;
    std::vector<std::string> build;
    engine::SceneLoader loader;

    explicit SharedAssets(GameAssets opened)
        : folder(std::move(opened.folder)), build(std::move(opened.build)), loader(folder) {}
};

// Declared ahead because PlayWithBot, which must be visible outside this file, stands between the
// two parts of the unnamed namespace and calls it.
BalanceRun Play(SharedAssets& shared, int level, uint32_t seed, AutoplayInput::Style style);

}  // namespace

// Opens the assets anew on every call. For many runs, share one SharedAssets between calls to
// Play, as RunBalance does.
BalanceRun PlayWithBot(const std::string& assetsDir, int level, uint32_t seed,
                       AutoplayInput::Style style) {
    SharedAssets shared(OpenGameAssets(assetsDir));
    return Play(shared, level, seed, style);
}

namespace {

// The same seed goes to the runtime and to the bot, so level, seed and style together name a run.
// The locals' order matters: they are destroyed in reverse, so the runtime is gone before the
// audio setting is put back.
BalanceRun Play(SharedAssets& shared, int level, uint32_t seed, AutoplayInput::Style style) {
    const std::shared_ptr<engine::AssetFolder>& assets = shared.folder;
    const std::vector<std::string>& build = shared.build;

    const SilentAudio silent;
    engine::RuntimeConfig config;
    config.seed = seed;
    // A store in memory for each run keeps saved progress on disk out of the result, and keeps one
    // run's saves out of the next.
    config.prefs = engine::PrefsStore::OpenInMemory();
    engine::Runtime rt(std::move(config));
    InstallGameServices(rt, shared.loader, assets, build);
    // Nothing is drawn: the bones' sway would be computed for no one.
    rt.Service<engine::AnimationSystem>().SetSpringBonesRun(false);
    rt.SetInputSource(std::make_unique<AutoplayInput>(rt, style, seed));
    // RunState and GameLoop are reached through static calls, not through rt, so a new runtime
    // alone does not give a new start. Both are set before the first scene is loaded.
    OrvGameBase::RunState::ResetAll();
    game::GameLoop::SetLevel(level);

    BalanceRun run;
    run.level = level;
    run.seed = seed;
    run.style = style;
    // Negative until the first touch. The bot waits some frames before it touches the screen, and
    // that wait is not part of the duration. If no touch ever comes, the max with 0 below counts
    // from time zero.
    double firstTouch = -1.0;
    const int coinsBefore = game::GameLoop::Coin();
    ObserverGuard reset;
    // Set before the scene loads, so events raised during loading are seen too. The lambda holds
    // run, firstTouch and rt by reference, so it must not be called once Play has returned.
    OrvGameBase::Events::SetRaiseObserver([&](OrvGameBase::EventName name, const engine::Arg&) {
        using OrvGameBase::EventName;
        if (name == EventName::TouchBegin && firstTouch < 0) firstTouch = rt.GetTime().time;
        if (name == EventName::AddCollactableToStack) ++run.piecesTaken;
        if (name == EventName::RemoveCollectableFromStack) ++run.piecesLost;
        // The first ending stands: a later LevelEnd or LevelFail changes neither outcome nor
        // duration. The piece counts sit above this line, so they still take in events from the
        // rest of the final frame.
        if (run.outcome != "none") return;
        if (name == EventName::LevelEnd) run.outcome = "success";
        if (name == EventName::LevelFail) run.outcome = "fail";
        if (run.outcome != "none") run.duration = rt.GetTime().time - std::max(firstTouch, 0.0);
    });
    rt.LoadSceneNow(0);
    int shown = MaskReport::RunnerLevel();
    while (run.outcome == "none" && rt.GetTime().unscaledTime < kMaxSeconds) {
        rt.Frame(kFrameSeconds);
        // A fall of the runner's level (a merge lost, pieces knocked or melted off): how low
        // it left the runner is how near the run came to its end.
        const int now = MaskReport::RunnerLevel();
        // Compares with the previous frame, not with the highest level reached. With levels 50,
        // 30, 40, 35 the first fall records 30; the fall to 35 is not lower, so 30 stays. A
        // negative value means that the level has not fallen yet.
        if (now < shown && (run.lowestAfterFall < 0 || now < run.lowestAfterFall))
            run.lowestAfterFall = now;
        shown = now;
    }
    // A run stopped by the time limit raised no ending event, so its duration is worked out here
    // in the same way.
    if (run.outcome == "none") run.duration = rt.GetTime().time - std::max(firstTouch, 0.0);
    run.scene = rt.ActiveSceneName();
    run.runnerLevel = MaskReport::RunnerLevel();
    run.coins = game::GameLoop::Coin() - coinsBefore;
    run.gameSeconds = rt.GetTime().time;
    return run;
}

}  // namespace

// Rows come out in the order in which their levels first appear in the runs. The map holds indices
// rather than pointers, since the vector may move its rows as it grows. Runs of levels 3, 3 and 4
// give the map 3 to 0 and 4 to 1.
std::vector<BalanceLevel> SummariseLevels(const std::vector<BalanceRun>& runs) {
    std::vector<BalanceLevel> levels;
    std::map<int, size_t> at;
    for (const BalanceRun& r : runs) {
        auto [it, added] = at.emplace(r.level, levels.size());
        if (added) {
            levels.emplace_back();
            levels.back().level = r.level;
            levels.back().scene = r.scene;
        }
        BalanceLevel& l = levels[it->second];
        const bool won = r.outcome == "success";
        switch (r.style) {
            case AutoplayInput::Style::Good:
                // The first good run sets both bounds; otherwise the minimum would be compared
                // with the field's starting value. This must come before goodRuns is increased.
                // Lost and unended runs count here as well.
                l.goodMin = l.goodRuns == 0 ? r.duration : std::min(l.goodMin, r.duration);
                l.goodMax = l.goodRuns == 0 ? r.duration : std::max(l.goodMax, r.duration);
                ++l.goodRuns;
                l.goodWins += won;
                break;
            case AutoplayInput::Style::Bad:
                ++l.badRuns;
                l.badWins += won;
                break;
            case AutoplayInput::Style::Player:
                ++l.playerRuns;
                // A lost or unended player run adds to playerRuns only, so the mean level and the
                // closest call describe won runs alone.
                if (!won) break;
                ++l.playerWins;
                l.meanRunnerLevel += r.runnerLevel;
                // The strict comparison keeps the earliest seed when two runs fell equally low, so
                // the seed reported can be replayed to see that call.
                if (r.lowestAfterFall >= 0 &&
                    (l.closestCall < 0 || r.lowestAfterFall < l.closestCall)) {
                    l.closestCall = r.lowestAfterFall;
                    l.closestCallSeed = r.seed;
                }
                break;
        }
    }
    // Until here meanRunnerLevel holds a sum. Wins at levels 40, 50 and 60 out of four runs give a
    // mean of 50 and a win rate of 75. Both divisions are skipped when their count is zero.
    for (BalanceLevel& l : levels) {
        if (l.playerWins > 0) l.meanRunnerLevel /= l.playerWins;
        l.winRate = l.playerRuns > 0 ? 100.0 * l.playerWins / l.playerRuns : 0.0;
    }
    return levels;
}

std::string CurveSvg(const std::vector<BalanceLevel>& levels) {
    // Win rate 0-100 % up the left axis, the mean final level up the right one (0 to the
    // highest seen), one column per level.
    constexpr int kWidth = 900, kHeight = 420, kLeft = 60, kRight = 60, kTop = 40, kBottom = 50;
    const double plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
    // At least one column, so an empty list does not divide by zero.
    const size_t n = std::max<size_t>(levels.size(), 1);
    const double step = plotW / static_cast<double>(n);
    double maxLevel = 1.0;
    for (const BalanceLevel& l : levels)
        maxLevel = std::max(maxLevel, l.meanRunnerLevel);
    // Rounds the right axis up to a multiple of ten: 47.3 becomes 50. Starting from 1.0 makes the
    // axis at least 10, so yLevel never divides by zero.
    maxLevel = std::ceil(maxLevel / 10.0) * 10.0;
    auto x = [&](size_t i) { return kLeft + step * (static_cast<double>(i) + 0.5); };
    // SVG's y grows downwards, hence the 1 minus. The plot is 330 high, so 100 % lies at y 40, 75
    // % at 122.5 and 0 % at 370.
    auto yRate = [&](double rate) { return kTop + plotH * (1.0 - rate / 100.0); };
    auto yLevel = [&](double level) { return kTop + plotH * (1.0 - level / maxLevel); };
    std::string svg;
    char buf[512];
    auto add = [&](const char* format, auto... args) {
        std::snprintf(buf, sizeof buf, format, args...);
        svg += buf;
    };
    add("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
        "viewBox=\"0 0 %d %d\" font-family=\"sans-serif\" font-size=\"13\">\n",
        kWidth, kHeight, kWidth, kHeight);
    add("<rect width=\"%d\" height=\"%d\" fill=\"#ffffff\"/>\n", kWidth, kHeight);
    add("<text x=\"%d\" y=\"24\" font-size=\"16\" font-weight=\"bold\">Player bot: win rate "
        "and mean final mask level per level</text>\n",
        kLeft);
    // Both axes share these five lines. With a top level of 50 the line at 50 % is marked 25 on
    // the right.
    for (int rate = 0; rate <= 100; rate += 25) {
        add("<line x1=\"%d\" y1=\"%.1f\" x2=\"%d\" y2=\"%.1f\" stroke=\"#dddddd\"/>\n", kLeft,
            yRate(rate), kWidth - kRight, yRate(rate));
        add("<text x=\"%d\" y=\"%.1f\" text-anchor=\"end\" fill=\"#1f5fbf\">%d%%</text>\n",
            kLeft - 6, yRate(rate) + 4, rate);
        add("<text x=\"%d\" y=\"%.1f\" fill=\"#c0602a\">%.0f</text>\n", kWidth - kRight + 6,
            yRate(rate) + 4, maxLevel * rate / 100.0);
    }
    std::string rate, level;
    for (size_t i = 0; i < levels.size(); ++i) {
        const BalanceLevel& l = levels[i];
        // The bar fills 70 % of its column, centred, and reaches from the rate down to the zero
        // line: at 75 % it starts at 122.5 and is 247.5 high, ending at 370.
        add("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"#9cc0f0\"/>\n",
            x(i) - step * 0.35, yRate(l.winRate), step * 0.7, plotH * l.winRate / 100.0);
        add("<text x=\"%.1f\" y=\"%d\" text-anchor=\"middle\">%d</text>\n", x(i),
            kHeight - kBottom + 18, l.level);
        std::snprintf(buf, sizeof buf, "%s%.1f,%.1f", rate.empty() ? "" : " ", x(i),
                      yRate(l.winRate));
        rate += buf;
        std::snprintf(buf, sizeof buf, "%s%.1f,%.1f", level.empty() ? "" : " ", x(i),
                      yLevel(l.meanRunnerLevel));
        level += buf;
    }
    add("<polyline points=\"%s\" fill=\"none\" stroke=\"#1f5fbf\" stroke-width=\"3\"/>\n",
        rate.c_str());
    svg += "<polyline points=\"" + level +
           "\" fill=\"none\" stroke=\"#c0602a\" stroke-width=\"2\" stroke-dasharray=\"6 4\"/>\n";
    add("<text x=\"%d\" y=\"%d\" text-anchor=\"middle\">level</text>\n", kWidth / 2, kHeight - 10);
    add("<text x=\"%d\" y=\"%d\" fill=\"#1f5fbf\">&#9632; win rate (left)</text>\n", kLeft,
        kHeight - 10);
    add("<text x=\"%d\" y=\"%d\" fill=\"#c0602a\" text-anchor=\"end\">- - mean final level "
        "of the won runs (right)</text>\n",
        kWidth - kRight, kHeight - 10);
    svg += "</svg>\n";
    return svg;
}

// Returns 0 on success and 2 on failure. The curve is written before any report is printed, so a
// failure leaves standard output empty.
int RunBalance(const BalanceOptions& options) {
    std::vector<BalanceRun> runs;
    const auto started = std::chrono::steady_clock::now();
    double gameSeconds = 0.0;
    int lastLevel = options.lastLevel;
    try {
        SharedAssets shared(OpenGameAssets(options.assetsDir));
        for (int level = options.firstLevel; lastLevel == 0 || level <= lastLevel; ++level) {
            // The loop runs to the larger count and the tests below drop what was not asked for.
            // With 2 seeds and 5 player seeds, seeds 1 and 2 play every enabled style, and seeds 3
            // to 5 the player style alone.
            const int seeds = std::max(options.seeds, options.playerSeeds);
            for (int seed = 1; seed <= seeds; ++seed) {
                for (auto style : {AutoplayInput::Style::Good, AutoplayInput::Style::Bad,
                                   AutoplayInput::Style::Player}) {
                    if (style == AutoplayInput::Style::Bad && !options.bad) continue;
                    if (style != AutoplayInput::Style::Player && seed > options.seeds) continue;
                    if (style == AutoplayInput::Style::Player && seed > options.playerSeeds)
                        continue;
                    runs.push_back(Play(shared, level, static_cast<uint32_t>(seed), style));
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
    const std::vector<BalanceLevel> levels = SummariseLevels(runs);
    if (!options.curvePath.empty()) {
        std::FILE* f = std::fopen(options.curvePath.c_str(), "wb");
        const std::string svg = CurveSvg(levels);
        if (!f || std::fwrite(svg.data(), 1, svg.size(), f) != svg.size()) {
            if (f) std::fclose(f);
            std::fprintf(stderr, "maskrun balance: --curve: cannot write '%s'\n",
                         options.curvePath.c_str());
            return 2;
        }
        // Output is buffered, so a full disk may show only when closing flushes the last bytes.
        if (std::fclose(f) != 0) {
            std::fprintf(stderr, "maskrun balance: --curve: cannot write '%s'\n",
                         options.curvePath.c_str());
            return 2;
        }
    }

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
                                   {"lowestAfterFall", r.lowestAfterFall},
                                   {"coins", r.coins},
                                   {"piecesTaken", r.piecesTaken},
                                   {"piecesLost", r.piecesLost}});
        }
        out["levels"] = nlohmann::json::array();
        for (const BalanceLevel& l : levels) {
            // Stays null when no won player run had a fall, so a reader can tell that from a fall
            // to level 0.
            nlohmann::json closest = nullptr;
            if (l.closestCall >= 0)
                closest = {{"runnerLevel", l.closestCall}, {"seed", l.closestCallSeed}};
            out["levels"].push_back({{"level", l.level},
                                     {"scene", l.scene},
                                     {"playerRuns", l.playerRuns},
                                     {"playerWins", l.playerWins},
                                     {"winRate", l.winRate},
                                     {"meanRunnerLevel", l.meanRunnerLevel},
                                     {"closestCall", closest},
                                     {"goodWins", l.goodWins},
                                     {"goodRuns", l.goodRuns},
                                     {"goodDurationMin", l.goodMin},
                                     {"goodDurationMax", l.goodMax},
                                     {"badWins", l.badWins},
                                     {"badRuns", l.badRuns}});
        }
        out["gameSeconds"] = gameSeconds;
        out["wallSeconds"] = wall;
        out["throughput"] = throughput;
        std::printf("%s\n", out.dump(2).c_str());
        return 0;
    }
    int shownLevel = -1;
    // Relies on the runs of one level standing together, as the loop above adds them; the heading
    // is printed again whenever the level changes.
    for (const BalanceRun& r : runs) {
        if (r.level != shownLevel) {
            shownLevel = r.level;
            std::printf("\nlevel %d (%s)\n", r.level, r.scene.c_str());
            std::printf("  %-6s %-4s %-8s %8s %6s %6s %6s %5s\n", "bot", "seed", "outcome",
                        "duration", "level", "coins", "taken", "lost");
        }
        std::printf("  %-6s %-4u %-8s %7.1fs %6d %6d %6d %5d\n", StyleName(r.style), r.seed,
                    r.outcome == "success" ? "won"
                    : r.outcome == "fail"  ? "lost"
                                           : "unended",
                    r.duration, r.runnerLevel, r.coins, r.piecesTaken, r.piecesLost);
    }
    if (options.playerSeeds > 0) {
        std::printf("\n%-6s %-10s %9s %10s %14s %12s %6s\n", "level", "scene", "player", "win rate",
                    "mean level", "closest call", "bad");
        for (const BalanceLevel& l : levels) {
            // The dash stands for no fall in a won run. The longest text, two ten-digit numbers
            // and the words between, fits in the 32 characters.
            char closest[32] = "-";
            if (l.closestCall >= 0)
                std::snprintf(closest, sizeof closest, "%d (seed %u)", l.closestCall,
                              l.closestCallSeed);
            std::printf("%-6d %-10s %4d of %-2d %9.0f%% %14.1f %12s %2d of %d\n", l.level,
                        l.scene.c_str(), l.playerWins, l.playerRuns, l.winRate, l.meanRunnerLevel,
                        closest, l.badWins, l.badRuns);
        }
    }
    std::printf("\n%zu run(s), %.0f game seconds in %.1f wall seconds: %.0fx real time\n",
                runs.size(), gameSeconds, wall, throughput);
    return 0;
}

}  // namespace app
