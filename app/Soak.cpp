#include "app/Soak.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "app/AutoplayInput.h"
#include "app/Bootstrap.h"
#include "app/GameServices.h"
#include "engine/platform/PrefsStore.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetFolder.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneLoader.h"
#include "framework/EventName.h"
#include "framework/Events.h"
#include "framework/RunState.h"
#include "game/GameTypes.h"
#include "game/flow/GameLoop.h"

namespace app {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
// A level that has not ended after this much game time is left for the next one.
constexpr double kMaxLevelSeconds = 150.0;
// The end screens run this long before the next level is asked for, as a player's tap would.
constexpr double kEndScreenSeconds = 2.5;
// Growth allowed after the warm-up: the allocator keeps some freed pages, and a few objects
// are made and freed within a level.
constexpr double kMaxGrowthMb = 16.0;
constexpr long kMaxObjectGrowth = 64;

// Resident memory in MB, or nothing where the system does not tell (it is read from procfs).
std::optional<double> ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return std::nullopt;
    return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

struct Sample {
    int level = 0;
    int scene = 0;     // build index of the level played
    bool bad = false;  // played by the bad bot
    std::optional<double> residentMb;
    long objects = 0;  // live objects and those waiting to be freed
    double meanFrameMs = 0.0;
};

// Both bots made once for the whole run, the level's one steering: a thousand levels make no
// thousand bots.
class TwoBots final : public engine::InputSource {
public:
    explicit TwoBots(engine::Runtime& rt)
        : good_(rt, AutoplayInput::Style::Good), bad_(rt, AutoplayInput::Style::Bad) {}
    void Poll(long frame, double time, engine::TouchInput& out) override {
        (bad ? bad_ : good_).Poll(frame, time, out);
    }
    bool bad = false;

private:
    AutoplayInput good_;
    AutoplayInput bad_;
};

}  // namespace

int RunSoak(const SoakOptions& options) {
    std::string openError;
    const std::optional<GameAssets> opened = TryOpenGameAssets(options.assetsDir, openError);
    if (!opened) {
        std::fprintf(stderr, "maskrun soak: %s\n", openError.c_str());
        return 2;
    }
    const std::shared_ptr<engine::AssetFolder>& assets = opened->folder;
    const std::vector<std::string>& build = opened->build;
    engine::RuntimeConfig config;
    config.seed = 1;
    config.prefs = engine::PrefsStore::OpenInMemory();
    engine::Runtime rt(std::move(config));
    engine::SceneLoader loader(assets);
    InstallGameServices(rt, loader, assets, build);
    OrvGameBase::RunState::ResetAll();
    game::GameLoop::SetLevel(1);
    auto bots = std::make_unique<TwoBots>(rt);
    TwoBots& steering = *bots;
    rt.SetInputSource(std::move(bots));

    enum class Outcome { None, Won, Lost };
    Outcome outcome = Outcome::None;
    ObserverGuard reset;
    OrvGameBase::Events::SetRaiseObserver([&](OrvGameBase::EventName name, const engine::Arg&) {
        if (outcome != Outcome::None) return;
        if (name == OrvGameBase::EventName::LevelEnd) outcome = Outcome::Won;
        if (name == OrvGameBase::EventName::LevelFail) outcome = Outcome::Lost;
    });

    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    std::vector<Sample> samples;
    long frames = 0;
    int won = 0, lost = 0, unended = 0;
    double gameSeconds = 0.0;
    try {
        rt.LoadSceneNow(0);
        for (int played = 1; played <= options.levels; ++played) {
            steering.bad = played % 4 == 0;
            outcome = Outcome::None;
            const double begin = rt.GetTime().unscaledTime;
            const int scene = rt.ActiveSceneIndex();
            double endedAt = -1.0;
            double frameSeconds = 0.0;
            long levelFrames = 0;
            while (true) {
                const double now = rt.GetTime().unscaledTime;
                if (outcome != Outcome::None && endedAt < 0) endedAt = now;
                if (endedAt >= 0 && now - endedAt >= kEndScreenSeconds) break;
                if (now - begin >= kMaxLevelSeconds) break;
                const auto t0 = Clock::now();
                rt.Frame(kFrameSeconds);
                frameSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
                ++levelFrames;
            }
            frames += levelFrames;
            gameSeconds += rt.GetTime().unscaledTime - begin;
            if (outcome == Outcome::Won) ++won;
            if (outcome == Outcome::Lost) ++lost;
            if (outcome == Outcome::None) ++unended;
            // What the success and retry screens' buttons do: the stored level (one up after a
            // win) is loaded.
            game::GameLoop::LoadLevel();
            rt.Frame(kFrameSeconds);  // the requested scene loads at the frame's start
            ++frames;
            samples.push_back(Sample{
                played, scene, steering.bad, ResidentMb(),
                static_cast<long>(rt.LiveObjectCount() + rt.GraveyardCount()),
                levelFrames > 0 ? frameSeconds * 1000.0 / static_cast<double>(levelFrames) : 0.0});
        }
    } catch (const engine::SceneError& e) {
        std::fprintf(stderr, "maskrun soak: %s\n", e.what());
        return 2;
    }
    const double wall = std::chrono::duration<double>(Clock::now() - started).count();

    // The warm-up: every scene of the level cycle played once, plus one.
    const int cycle = std::max(game::GameLoop::GetUsableSceneCount(), 1);
    const size_t warm = std::min(samples.size(), static_cast<size_t>(cycle + 1));
    // Frame time is compared between levels of the same kind (scene and bot), so that the mix
    // of levels in a window does not count as drift: for each kind, the mean of its levels in
    // the first quarter after the warm-up against the last quarter; the figure is the largest
    // ratio.
    const size_t rest = samples.size() - warm;
    const size_t quarter = std::max<size_t>(rest / 4, 1);
    double firstMs = 0.0, lastMs = 0.0, worstRatio = 0.0;
    for (const Sample& kind : samples) {
        const auto mean = [&](size_t from, size_t to) -> std::optional<double> {
            double sum = 0.0;
            int n = 0;
            for (size_t i = from; i < to && i < samples.size(); ++i) {
                if (samples[i].scene != kind.scene || samples[i].bad != kind.bad) continue;
                sum += samples[i].meanFrameMs;
                ++n;
            }
            if (n == 0) return std::nullopt;
            return sum / n;
        };
        const auto first = mean(warm, warm + quarter);
        const auto last = mean(samples.size() - quarter, samples.size());
        if (!first || !last || *first <= 0.0) continue;
        if (*last / *first > worstRatio) {
            worstRatio = *last / *first;
            firstMs = *first;
            lastMs = *last;
        }
    }
    std::optional<double> baseMb, peakMb, endMb;
    long baseObjects = 0, endObjects = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const Sample& s = samples[i];
        if (i < warm) {
            if (s.residentMb) baseMb = std::max(baseMb.value_or(0.0), *s.residentMb);
            baseObjects = std::max(baseObjects, s.objects);
        }
        if (s.residentMb) peakMb = std::max(peakMb.value_or(0.0), *s.residentMb);
    }
    if (!samples.empty()) {
        endMb = samples.back().residentMb;
        endObjects = samples.back().objects;
    }

    std::printf(
        "soak: %d levels (%d won, %d lost, %d unended), %ld frames, %.0f game seconds in "
        "%.1f wall seconds\n",
        options.levels, won, lost, unended, frames, gameSeconds, wall);
    if (baseMb && endMb && peakMb) {
        std::printf(
            "soak: resident memory %.1f MB after the warm-up (%zu levels), %.1f MB at the "
            "end, %.1f MB at the peak\n",
            *baseMb, warm, *endMb, *peakMb);
    } else {
        std::printf("soak: resident memory not available here\n");
    }
    std::printf("soak: objects %ld after the warm-up, %ld at the end\n", baseObjects, endObjects);
    std::printf(
        "soak: frame time of the kind of level that slowed most: %.3f ms in the first quarter "
        "after the warm-up, %.3f ms in the last (%.2fx)\n",
        firstMs, lastMs, worstRatio);

    int status = 0;
    if (baseMb && peakMb && *peakMb - *baseMb > kMaxGrowthMb) {
        std::printf("soak: FAILED: memory grew by %.1f MB after the warm-up (at most %.0f)\n",
                    *peakMb - *baseMb, kMaxGrowthMb);
        status = 1;
    }
    if (endObjects - baseObjects > kMaxObjectGrowth) {
        std::printf("soak: FAILED: %ld more objects than after the warm-up (at most %ld)\n",
                    endObjects - baseObjects, kMaxObjectGrowth);
        status = 1;
    }
    if (options.strictTime && rest >= 16 && worstRatio > 2.0) {
        std::printf("soak: FAILED: frames of the last quarter took %.2fx those of the first\n",
                    worstRatio);
        status = 1;
    }
    if (status == 0) std::printf("soak: memory, objects and frame time stayed flat\n");
    return status;
}

}  // namespace app
