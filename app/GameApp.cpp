#include "app/GameApp.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>

#include "app/AutoplayInput.h"
#include "app/AutoplayScreens.h"
#include "app/Bootstrap.h"
#include "app/FlowReport.h"
#include "app/GameServices.h"
#include "app/HudReport.h"
#include "app/LevelCheck.h"
#include "app/MaskReport.h"
#include "app/RunReport.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/debug/DebugLines.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/BoundedFile.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/PrefsStore.h"
#include "engine/platform/Window.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Screenshot.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetFolder.h"
#include "engine/scene/AssetText.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneLoader.h"
#include "engine/services/ConnectedAdNetwork.h"
#include "engine/services/GameAnalytics.h"
#include "engine/services/LocalNotifications.h"
#include "engine/services/PublisherSdk.h"
#include "engine/ui/DesignerTools.h"
#include "engine/ui/Font.h"
#include "engine/ui/TestAdPanel.h"
#include "framework/EventName.h"
#include "framework/Events.h"
#include "framework/RunState.h"
#include "framework/TimeControl.h"
#include "game/GameTypes.h"
#include "game/flow/GameLoop.h"

namespace app {

namespace {

// A touch script of a long session is a few hundred kilobytes; more is not a script.
constexpr std::uintmax_t kMaxInputFileBytes = 16u << 20;

// The remote values named on the command line: a file that cannot be read or is not one
// JSON object is bad input, unlike the data directory's own file, which is only logged.
std::optional<nlohmann::json> ReadRemoteConfig(const std::string& file, std::string& error) {
    std::string text;
    if (const std::string problem =
            engine::ReadBoundedFile(file, engine::PublisherSdk::kMaxValuesFileBytes, text);
        !problem.empty()) {
        error = problem == "cannot be read" ? "--remote-config: cannot read '" + file + "'"
                                            : "--remote-config: '" + file + "' " + problem;
        return std::nullopt;
    }
    // Nesting beyond the asset limit is refused here too: the values are copied on delivery.
    engine::ParsedJson parsed = engine::ParseAssetJson(text);
    if (!parsed.problem.empty()) {
        error = "--remote-config: '" + file + "' is not valid JSON: " + parsed.problem;
        return std::nullopt;
    }
    nlohmann::json values = std::move(parsed.value);
    if (!values.is_object()) {
        error = "--remote-config: '" + file + "' must hold one JSON object of key: value";
        return std::nullopt;
    }
    return values;
}

// Reads the touch script of --input into `input` (left as it is when no file is named); the
// problem, naming the file, or empty.
std::string ReadTouchScript(const std::string& file,
                            std::unique_ptr<engine::ScriptedInput>& input) {
    if (file.empty()) return {};
    std::string text;
    if (const std::string problem = engine::ReadBoundedFile(file, kMaxInputFileBytes, text);
        !problem.empty()) {
        return problem == "cannot be read" ? "--input: cannot read '" + file + "'"
                                           : "--input: '" + file + "' " + problem;
    }
    try {
        input = std::make_unique<engine::ScriptedInput>(engine::ScriptedInput::Parse(text, file));
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

// Where a run draws: a window, or an offscreen surface for a headless run that leaves a picture
// or draws every frame, or nothing.
struct Screen {
    std::unique_ptr<engine::Window> window;
    std::string screenshot;           // the picture written after the run, or empty
    bool screenshotRequired = false;  // asked for on the command line, not the fallback
    bool windowed = false;            // a visible window, not an offscreen surface
};

// Opens the run's screen; a window that cannot open falls back to a headless run that leaves
// its picture in the data directory. The reason the run cannot go on, or empty.
std::string OpenScreen(const GameOptions& options, const std::filesystem::path& dataDir,
                       Screen& screen) {
    screen.screenshot = options.screenshotFile;
    screen.screenshotRequired = !screen.screenshot.empty();
    // A run that draws bakes the interface font beside opening the GL driver and loading the
    // scene, instead of in the renderer's first preload.
    if (!options.headless || screen.screenshotRequired || options.renderEveryFrame)
        engine::Font::PrepareDefault();
    if (!options.headless) {
        std::string why;
        engine::Window::Options wo;
        wo.width = options.width;
        wo.height = options.height;
        screen.window = engine::Window::Open(wo, &why);
        if (!screen.window) {
            if (screen.screenshot.empty())
                screen.screenshot = (dataDir / "screenshot.png").string();
            std::printf("maskrun: %s; running headless and rendering %s\n", why.c_str(),
                        screen.screenshot.c_str());
        }
    }
    screen.windowed = screen.window != nullptr;
    if (!screen.windowed && (!screen.screenshot.empty() || options.renderEveryFrame)) {
        std::string why;
        engine::Window::Options wo;
        wo.width = options.width;
        wo.height = options.height;
        wo.offscreen = true;
        screen.window = engine::Window::Open(wo, &why);
        if (!screen.window) {
            if (screen.screenshotRequired) return "cannot render the screenshot: " + why;
            if (options.renderEveryFrame) return "cannot render every frame offscreen: " + why;
            std::printf("maskrun: cannot render a screenshot (%s)\n", why.c_str());
            screen.screenshot.clear();
        }
    }
    return {};
}

// The publisher's side of a run: the test ad network when asked for (the game's ad pacing
// finds it through the runtime), the level reports into the analytics log, and the remote
// values from the command line or else from the data directory's file.
std::shared_ptr<engine::TestAdNetwork> ConnectPublisher(
    engine::Runtime& rt, bool testAdNetwork, const std::filesystem::path& dataDir,
    std::optional<nlohmann::json> remoteValues) {
    std::shared_ptr<engine::TestAdNetwork> testAds;
    if (testAdNetwork) {
        testAds = engine::TestAdNetwork::Connect(rt, std::make_shared<engine::TestAdPanel>(rt));
        rt.Service<engine::ConnectedAdNetwork>().network = testAds;
    }
    engine::PublisherSdk& sdk = rt.Service<engine::PublisherSdk>();
    engine::GameAnalytics& analytics = rt.Service<engine::GameAnalytics>();
    sdk.SetReportSink([&analytics](const engine::PublisherSdk::Report& r) {
        analytics.AppendLine({{"source", "publisher"},
                              {"event", engine::PublisherSdk::ReportName(r.kind)},
                              {"level", r.level}});
    });
    std::error_code statusError;
    if (remoteValues) {
        sdk.SetValues(std::move(*remoteValues));
    } else if (const auto file = dataDir / "remote_config.json";
               std::filesystem::symlink_status(file, statusError).type() !=
               std::filesystem::file_type::not_found) {
        // A bad default file, or one whose status cannot be read, is logged and the defaults
        // apply.
        sdk.LoadValuesFromFile(file);
    }
    return testAds;
}

// What the report holds once the run has stopped: the haptic pulses, the level, coins and
// score after it, its outcome and length.
void CloseReport(RunReport& report, engine::Runtime& rt, const engine::Haptics& haptics,
                 const std::string& outcome) {
    for (const auto& pulse : haptics.Pulses())
        report.RecordHaptic(engine::Haptics::Name(pulse.pattern), pulse.time);
    report.levelAfter = game::GameLoop::Level();
    report.coins = game::GameLoop::Coin();
    report.coinsAfter = MaskReport::StoredCoins(rt);
    report.highScore = MaskReport::StoredHighScore(rt);
    report.runnerLevel = MaskReport::RunnerLevel();
    report.outcome = outcome;
    report.frames = rt.GetTime().frameCount;
    report.time = rt.GetTime().time;
}

// What a windowed run keeps of each frame drawn when it must leave a screenshot: a window can
// go away from outside at any frame, and then its picture cannot be read any more.
struct LastPicture {
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};

// Plays frames until the run's bound, its outcome (unless it keeps running) or the window
// closes: a headless run at the fixed frame time, a windowed one on the wall clock (from
// `last`, taken before the scene loaded) paced to the game's frame rate. True when the window
// was closed from outside.
bool PlayFrames(engine::Runtime& rt, const GameOptions& options, const Screen& screen,
                engine::SceneRenderer* renderer, engine::DesignerTools& tools, MaskReport& tracer,
                const std::string& outcome, std::chrono::steady_clock::time_point last,
                LastPicture& picture) {
    const bool windowed = screen.windowed;
    engine::Window* window = screen.window.get();
    // Without a bound a headless run lasts until the level's outcome, at most two minutes of
    // play; windowed play goes on until the window is closed.
    const bool bounded = options.seconds || options.frames;
    const double maxSeconds =
        options.seconds ? *options.seconds : (bounded || windowed ? 1e12 : 120.0);
    const long maxFrames = options.frames ? *options.frames : -1;
    const bool keepFrames = windowed && screen.screenshotRequired;
    using Clock = std::chrono::steady_clock;
    auto nextFrame = last;
    while (true) {
        if (windowed) {
            if (!window->PumpEvents()) return true;
            if (window->TakeResized()) renderer->SetViewport(window->Width(), window->Height());
            for (const std::string& key : window->TakeKeys())
                tools.Key(key);
            float mouseX = 0.0f, mouseY = 0.0f;
            if (window->MousePosition(mouseX, mouseY)) tools.SetMouse(engine::Vec2(mouseX, mouseY));
        }
        if (maxFrames >= 0 && rt.GetTime().frameCount >= maxFrames) break;
        if (rt.GetTime().unscaledTime + 1e-9 >= maxSeconds) break;
        if (!windowed) {
            rt.Frame(options.frameSeconds);
            // Each drawn frame is presented, as a window would: the rasteriser otherwise
            // queues every frame's commands and the process grows by megabytes a frame.
            if (options.renderEveryFrame && renderer) window->SwapBuffers();
            tracer.Sample(rt);
            if (outcome != "none" && !options.keepRunning) break;
            continue;
        }
        const auto now = Clock::now();
        const double intervalMs = std::chrono::duration<double, std::milli>(now - last).count();
        rt.Frame(std::chrono::duration<double>(now - last).count());
        tracer.Sample(rt);
        last = now;
        if (keepFrames && !window->Lost()) {
            picture.pixels = renderer->ReadPixels();
            picture.width = renderer->Width();
            picture.height = renderer->Height();
        }
        window->SwapBuffers();
        tools.NoteFrame(intervalMs,
                        std::chrono::duration<double, std::milli>(Clock::now() - now).count());
        if (outcome != "none" && !options.keepRunning && bounded) break;
        // Frame pacing at the game's target rate (60 when it asks for the default).
        const int fps = rt.GetTime().targetFrameRate > 0 ? rt.GetTime().targetFrameRate : 60;
        nextFrame +=
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        if (nextFrame < Clock::now()) nextFrame = Clock::now();
        std::this_thread::sleep_until(nextFrame);
    }
    return false;
}

int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "maskrun: %s\n", message.c_str());
    return code;
}

}  // namespace

int RunGame(const GameOptions& options) {
    // Checked before anything runs: a run must not play for minutes to then refuse its picture.
    if (!options.screenshotFile.empty() && !engine::Screenshot::FormatOf(options.screenshotFile))
        return Fail(2, "--screenshot: '" + options.screenshotFile + "' must end in " +
                           engine::Screenshot::KnownExtensions());
    std::optional<nlohmann::json> remoteValues;
    if (!options.remoteConfigFile.empty()) {
        std::string error;
        remoteValues = ReadRemoteConfig(options.remoteConfigFile, error);
        if (!remoteValues) return Fail(2, error);
    }

    std::string openError;
    std::optional<GameAssets> opened = TryOpenGameAssets(options.assetsDir, openError);
    if (!opened) return Fail(2, openError);
    const std::shared_ptr<engine::AssetFolder> assets = opened->folder;
    const std::vector<std::string> build = opened->build;

    std::unique_ptr<engine::ScriptedInput> input = std::make_unique<engine::ScriptedInput>();
    if (std::string error = ReadTouchScript(options.inputFile, input); !error.empty())
        return Fail(2, error);

    std::string sceneError;
    const int startIndex = FindStartScene(build, options.scene, sceneError);
    if (startIndex < 0) return Fail(2, sceneError);

    const std::filesystem::path dataDir = engine::DataDirectory::Resolve(options.dataDir);

    // The window (visible or offscreen) must outlive the runtime: the renderer's GL objects
    // are released with the runtime's services.
    Screen screen;
    if (std::string error = OpenScreen(options, dataDir, screen); !error.empty())
        return Fail(3, error);
    std::unique_ptr<engine::Window>& window = screen.window;
    const std::string& screenshot = screen.screenshot;
    const bool windowed = screen.windowed;

    engine::RuntimeConfig config;
    config.seed = options.seed;
    config.prefs = engine::PrefsStore::Open(engine::DataDirectory::PrefsFile(dataDir));
    engine::Runtime rt(std::move(config));
    engine::SceneLoader loader(assets);
    engine::Haptics& haptics = InstallGameServices(rt, loader, assets, build);
    const std::shared_ptr<engine::TestAdNetwork> testAds =
        ConnectPublisher(rt, options.testAds, dataDir, std::move(remoteValues));
    if (!options.autoplay.empty()) {
        // The bot steers through a level and taps its way through the screens that end it.
        rt.SetInputSource(std::make_unique<AutoplayScreens>(
            rt,
            std::make_unique<AutoplayInput>(rt, AutoplayStyle(options.autoplay), options.seed)));
    } else if (windowed && options.inputFile.empty())
        rt.SetInputSource(window->MakeInputSource());
    else
        rt.SetInputSource(std::move(input));
    engine::SceneRenderer::SetAssetRoot(options.assetsDir);
    // Linked shader programs are kept with the progress, so later starts skip compiling them.
    engine::SceneRenderer::SetProgramCacheFolder(dataDir / "programs");
    engine::SceneRenderer* renderer = nullptr;
    if (window) {
        renderer = &rt.Service<engine::SceneRenderer>();
        renderer->SetViewport(window->Width(), window->Height());
        // A headless run draws only its screenshot unless asked to draw every frame.
        renderer->SetAutoRender(windowed || options.renderEveryFrame);
        renderer->SetRenderScale(options.renderScale);
        renderer->SetAdaptiveScale(options.adaptiveScale);
    }
    // Lines are only collected when something draws (and so clears) them each frame.
    if (options.debugDraw && renderer) rt.Service<engine::DebugLines>().enabled = true;
    // F1 and R in the window; the debug view also shows the haptic pulses the desktop can only
    // record.
    engine::DesignerTools tools(rt, loader, haptics);
    if (options.debugDraw && renderer) tools.ShowHapticsOnly();
    OrvGameBase::RunState::ResetAll();

    if (options.level) game::GameLoop::JumpToLevel(*options.level);

    RunReport report;
    report.seed = options.seed;
    report.levelBefore = game::GameLoop::Level();
    report.coinsBefore = MaskReport::StoredCoins(rt);
    std::string outcome = "none";
    // The outcome of the level on screen: windowed play goes on level after level, and a run
    // stopped from outside (the window closed, Ctrl-C) speaks of the level it stopped in.
    std::string levelOutcome = "none";
    bool stoppedFromOutside = false;
    ObserverGuard guard;
    tools.SetEventNamer([](int event) {
        return OrvGameBase::EventNameToString(static_cast<OrvGameBase::EventName>(event));
    });
    OrvGameBase::Events::SetRaiseObserver([&](OrvGameBase::EventName name, const engine::Arg& arg) {
        if (name != OrvGameBase::EventName::LATE_UPDATE)
            tools.NoteEvent(static_cast<int>(name), rt.GetTime().frameCount);
        if (name == OrvGameBase::EventName::LevelEnd && outcome == "none") outcome = "success";
        if (name == OrvGameBase::EventName::LevelFail && outcome == "none") outcome = "fail";
        if (name == OrvGameBase::EventName::LevelEnd && levelOutcome == "none")
            levelOutcome = "success";
        if (name == OrvGameBase::EventName::LevelFail && levelOutcome == "none")
            levelOutcome = "fail";
        if (!options.reportFile.empty()) {
            report.RecordEvent(rt.GetTime().frameCount, rt.GetTime().time,
                               OrvGameBase::EventNameToString(name), arg,
                               MaskReport::TargetOf(name));
        }
    });
    rt.OnSceneLoaded([&](int index) {
        report.RecordScene(SceneNameOf(rt.ScenePath(index)));
        levelOutcome = "none";
    });
    // The shaders, meshes and textures of a scene are made as it loads, not by its first frame.
    if (renderer) rt.OnSceneLoaded([renderer](int) { renderer->Preload(); });
    FlowReport flow(rt);
    MaskReport tracer;
    tracer.SetTraced(options.trace, options.traceEvery);
    HudReport hud(rt);

    LastPicture picture;
    // The wall clock of windowed play starts before the scene loads.
    const auto started = std::chrono::steady_clock::now();
    try {
        rt.LoadSceneNow(startIndex);
        stoppedFromOutside =
            PlayFrames(rt, options, screen, renderer, tools, tracer, outcome, started, picture);
        report.masks = MaskReport::Masks(rt);
        report.column = MaskReport::Column();
        report.trace = tracer.Trace();
        if (windowed && window->Lost()) std::printf("maskrun: the window went away; stopping\n");
        if (renderer && !screenshot.empty()) {
            if (windowed && window->Lost()) {
                engine::Screenshot::Write(screenshot, picture.width, picture.height,
                                          picture.pixels);
            } else {
                renderer->Render();
                engine::Screenshot::Write(screenshot, renderer->Width(), renderer->Height(),
                                          renderer->ReadPixels());
            }
            std::printf("maskrun: screenshot written to %s\n", screenshot.c_str());
        }
    } catch (const engine::SceneError& e) {
        return Fail(2, e.what());
    } catch (const std::bad_alloc&) {
        return Fail(3, "out of memory while playing");
    } catch (const std::exception& e) {
        return Fail(3, e.what());
    }

    CloseReport(report, rt, haptics, outcome);
    const std::string shownOutcome =
        !stoppedFromOutside ? outcome : (levelOutcome == "none" ? "interrupted" : levelOutcome);
    std::printf("maskrun: played %s: level %d -> %d, outcome %s, coins %d, %ld frames\n",
                report.Scenes().empty() ? "nothing" : report.Scenes().back().c_str(),
                report.levelBefore, report.levelAfter, shownOutcome.c_str(), report.coins,
                report.frames);
    if (!options.reportFile.empty()) {
        std::ofstream out(options.reportFile);
        nlohmann::json written = hud.AddTo(report.ToJson());
        flow.AddTo(written);
        out << written.dump(2) << "\n";
        if (!out) return Fail(3, "cannot write report " + options.reportFile);
    }
    return 0;
}

int RunValidate(const std::string& assetsDir) {
    std::vector<std::string> problems;
    std::vector<std::string> build;
    std::shared_ptr<engine::AssetFolder> assets;
    try {
        GameAssets opened = OpenGameAssets(assetsDir);
        assets = std::move(opened.folder);
        build = std::move(opened.build);
    } catch (const engine::SceneError& e) {
        for (const auto& p : e.Problems())
            problems.push_back(p);
        if (e.Problems().empty()) problems.push_back(e.what());
    } catch (const std::exception& e) {
        problems.push_back(e.what());
    }
    if (assets) {
        engine::SceneLoader loader(assets);
        for (const auto& path : build) {
            for (auto& p : loader.Validate(path))
                problems.push_back(std::move(p));
        }
    }
    if (assets) {
        for (auto& p : CheckLevels(assets, build))
            problems.push_back(std::move(p));
    }
    size_t animationFiles = 0;
    if (assets) {
        for (auto& p : engine::AnimationSystem::ValidateFiles(*assets, &animationFiles))
            problems.push_back(std::move(p));
    }
    for (const auto& p : problems)
        std::printf("%s\n", p.c_str());
    if (!problems.empty()) {
        std::printf("maskrun validate: %zu problem(s)\n", problems.size());
        return 1;
    }
    std::printf(
        "maskrun validate: %zu scene(s) with their templates, the level scenes' checks and %zu "
        "animation file(s): no problems\n",
        build.size(), animationFiles);
    return 0;
}

int RunListNotifications(const std::string& dataDir) {
    const std::filesystem::path dir = engine::DataDirectory::Resolve(dataDir);
    engine::LocalNotifications notifications(engine::DataDirectory::PrefsFile(dir));
    std::fputs(notifications.Listing().c_str(), stdout);
    return 0;
}

}  // namespace app
