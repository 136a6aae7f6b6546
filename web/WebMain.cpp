// maskrun in a browser page: the same runtime, scenes and game as the desktop executable,
// with the page's canvas as the window, the browser's animation frames as the frame loop and
// the page's IndexedDB-backed data folder as the store. The page's address may name a scene
// and a level (index.html?scene=Playground&level=2), passed here as command-line words, and
// let the bot play (autoplay=good, bad or player: the desktop's --autoplay), as a demo or to
// measure the page's speed on a real run.
//
// For the page (and its tests) the program exposes what the game does: every bus event is
// appended to Module.maskrunEvents and printed as a console line "maskrun: event NAME"; the
// touches the game saw in its latest frame with any are in Module.maskrunTouches (finger id,
// phase, drawable pixels from the bottom left), with a console line "maskrun: fingers 1 2"
// whenever the set of fingers changes; a few functions read the game's state (maskrun_level,
// maskrun_coins, maskrun_sound, maskrun_volume, maskrun_frames, maskrun_render_scale,
// maskrun_render_stat, maskrun_canvas_ratio, maskrun_object_x, maskrun_object_z) and set the stored
// coins and settings through the game's own setters (maskrun_set_coins, maskrun_set_sound), as the
// shop and the settings panel do.
//
// What a phone does to a page goes through here too: the page pauses the game while it is
// hidden (maskrun_set_hidden), gives the screen's safe area (maskrun_set_safe_area), and a
// WebGL context that is lost is waited for and, once given back, the renderer rebuilds what
// it drew with. Haptic pulses go to the browser's vibration interface while haptics are on.
// Module.onGameEvent(name), when the page sets it, hears every bus event but the per-frame
// ones (the page holds a screen wake lock while a level plays).
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/AutoplayInput.h"
#include "app/AutoplayScreens.h"
#include "app/Bootstrap.h"
#include "app/GameServices.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/DurableFiles.h"
#include "engine/platform/FrameSkip.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/MasterVolume.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PrefsStore.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderScale.h"
#include "engine/render/SceneRenderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetFolder.h"
#include "engine/scene/SceneLoader.h"
#include "framework/EventName.h"
#include "framework/Events.h"
#include "framework/RunState.h"
#include "game/GameTypes.h"
#include "game/flow/GameLoop.h"
#include "web/CanvasRatio.h"

namespace {

constexpr const char* kAssets = "/assets";

// Everything the page's game keeps between animation frames.
struct Page {
    std::unique_ptr<engine::Window> window;
    std::shared_ptr<engine::AssetFolder> assets;
    std::unique_ptr<engine::SceneLoader> loader;
    std::unique_ptr<engine::Runtime> rt;
    engine::SceneRenderer* renderer = nullptr;
    engine::FrameSkip frameSkip;  // the game's frame-rate cap on the page's animation frames
    bool firstFrameShown = false;
    bool hidden = false;            // the page is hidden: the game is paused
    bool contextAway = false;       // the WebGL context is lost: nothing is drawn or played
    std::vector<int> fingersShown;  // the finger ids of the latest published frame of touches
    // The canvas's pixels per CSS pixel under the adaptive resolution, and the size it has at
    // its full ratio (the window's, or the game's lowered resolution).
    webpage::CanvasRatio canvasRatio;
    int fullWidth = 0, fullHeight = 0;
    double lastPlayedMs = -1.0;  // the start of the latest frame played
};
Page* page = nullptr;

void ShowError(const std::string& message) {
    std::fprintf(stderr, "maskrun: %s\n", message.c_str());
    EM_ASM(
        {
            if (Module["onGameError"]) Module["onGameError"](UTF8ToString($0));
        },
        message.c_str());
}

void RecordEvent(OrvGameBase::EventName name) {
    if (name == OrvGameBase::EventName::LATE_UPDATE) return;
    const std::string text = OrvGameBase::EventNameToString(name);
    const long frame = engine::Runtime::Active().GetTime().frameCount;
    // Held touches raise an event every frame: they are kept, but not printed.
    EM_ASM(
        {
            var name = UTF8ToString($0);
            (Module["maskrunEvents"] = Module["maskrunEvents"] || [])
                .push({name : name, frame : $1});
            if (!$2) console.log("maskrun: event " + name);
            if (!$2 && Module["onGameEvent"]) Module["onGameEvent"](name);
        },
        text.c_str(), frame, name == OrvGameBase::EventName::TouchHold);
}

const char* PhaseName(engine::TouchPhase phase) {
    switch (phase) {
        case engine::TouchPhase::Began:
            return "Began";
        case engine::TouchPhase::Moved:
            return "Moved";
        case engine::TouchPhase::Stationary:
            return "Stationary";
        case engine::TouchPhase::Ended:
            return "Ended";
        case engine::TouchPhase::Cancelled:
            return "Cancelled";
    }
    return "";
}

// Publishes the touches of the frame just played, only while there are any (and once when
// the last finger has gone), so an idle page does no work for it.
void PublishTouches(Page& p) {
    const std::vector<engine::Touch>& touches = p.rt->Input().Touches();
    std::vector<int> fingers;
    for (const engine::Touch& t : touches)
        fingers.push_back(t.fingerId);
    if (touches.empty() && p.fingersShown.empty()) return;
    EM_ASM({ Module["maskrunTouches"] = []; });
    std::string line;
    for (const engine::Touch& t : touches) {
        EM_ASM(
            { Module["maskrunTouches"].push({id : $0, phase : UTF8ToString($1), x : $2, y : $3}); },
            t.fingerId, PhaseName(t.phase), t.position.x, t.position.y);
        line += " " + std::to_string(t.fingerId);
    }
    if (fingers != p.fingersShown) {
        EM_ASM({ console.log("maskrun: fingers" + UTF8ToString($0)); }, line.c_str());
        p.fingersShown = std::move(fingers);
    }
}

// The canvas at its full size (the window's now) is what the adaptive ratio starts from.
void RestartCanvasRatio(Page& p) {
    p.fullWidth = p.window->Width();
    p.fullHeight = p.window->Height();
    double cssW = 0.0, cssH = 0.0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    p.canvasRatio.Reset(cssW > 0.0 ? p.fullWidth / cssW : 1.0);
}

void SetCanvasSize(Page& p, int width, int height) {
    p.window->SetDrawableSize(width, height);
    p.renderer->SetViewport(p.window->Width(), p.window->Height());
    p.rt->GetPlatform().Quality().SetSafeArea(p.window->SafeArea());
}

// Feeds the adaptive canvas ratio with the played frame's length; a new ratio resizes the
// canvas (the interface lays itself out for the new size, touches follow it) once no finger
// is down.
void AdaptCanvasRatio(Page& p, double now) {
    const double ms = p.lastPlayedMs >= 0.0 ? now - p.lastPlayedMs : 0.0;
    p.lastPlayedMs = now;
    if (!p.renderer->AdaptiveScale()) return;
    const float scale = p.renderer->CurrentScale();
    const int fps = p.rt->GetTime().targetFrameRate;
    // A change waits while a finger is on the screen (or lifts this frame): the game's touch
    // handlers hold where the finger was in the canvas's current pixels.
    const bool fingerDown = !p.rt->Input().Touches().empty();
    if (!p.canvasRatio.AddFrame(ms, 1000.0 / (fps > 0 ? fps : 60),
                                scale <= engine::RenderScale::kFloor + 1e-3f, scale >= 1.0f - 1e-3f,
                                fingerDown))
        return;
    const double f = p.canvasRatio.Ratio() / p.canvasRatio.MaxRatio();
    SetCanvasSize(p, std::max(1, static_cast<int>(std::lround(p.fullWidth * f))),
                  std::max(1, static_cast<int>(std::lround(p.fullHeight * f))));
}

// One animation frame of the page. The browser calls it at the display's rate; the game's
// frame-rate cap skips the animation frames that come sooner than the game's next frame.
void Frame() {
    Page& p = *page;
    const double now = emscripten_get_now();
    if (!p.window->PumpEvents()) {
        emscripten_cancel_main_loop();
        ShowError("the page's window went away; reload the page");
        return;
    }
    // While the context is away nothing is played, so the game goes on from the same frame
    // when it is back.
    if (p.window->ContextAway()) {
        if (!p.contextAway)
            EM_ASM({ console.log("maskrun: the WebGL context was lost; waiting"); });
        p.contextAway = true;
        return;
    }
    if (p.window->TakeContextBack() || p.contextAway) {
        p.contextAway = false;
        p.renderer->RestoreAfterContextLoss();
        p.frameSkip.Restart();
        EM_ASM({
            Module["maskrunContextRestores"] = (Module["maskrunContextRestores"] || 0) + 1;
            console.log("maskrun: the WebGL context is back; the picture was rebuilt");
        });
    }
    double seconds = 0.0;
    if (!p.frameSkip.Take(now, p.rt->GetTime().targetFrameRate, seconds)) return;
    if (p.window->TakeResized()) {
        p.renderer->SetViewport(p.window->Width(), p.window->Height());
        p.rt->GetPlatform().Quality().SetSafeArea(p.window->SafeArea());
        RestartCanvasRatio(p);
    }
    for (const std::string& key : p.window->TakeKeys()) {
        // A designer edits a scene and reloads the page; R replays the scene from its start.
        if (key == "R") p.rt->RequestLoadScene(p.rt->ActiveSceneIndex());
    }
    try {
        p.rt->Frame(seconds);
    } catch (const std::exception& e) {
        emscripten_cancel_main_loop();
        ShowError(e.what());
        return;
    }
    // The game may lower its resolution (a phone short of memory): the canvas then draws at
    // that size, so its touches are in the pixels the camera and the interface use.
    const engine::QualitySettings& quality = p.rt->GetPlatform().Quality();
    if (quality.ScreenWidth() != p.window->Width() ||
        quality.ScreenHeight() != p.window->Height()) {
        p.window->SetDrawableSize(quality.ScreenWidth(), quality.ScreenHeight());
        p.renderer->SetViewport(p.window->Width(), p.window->Height());
        RestartCanvasRatio(p);
    }
    AdaptCanvasRatio(p, now);
    PublishTouches(p);
    if (!p.firstFrameShown) {
        p.firstFrameShown = true;
        EM_ASM({
            Module["maskrunFirstFrameMs"] = performance.now();
            if (Module["onFirstFrame"]) Module["onFirstFrame"]();
        });
    }
}

// The words of the page's address: --scene NAME, --level N, --autoplay STYLE.
struct PageOptions {
    std::string scene;
    int level = 0;
    std::optional<app::AutoplayInput::Style> autoplay;
    std::string problem;  // a bad option, shown on the page instead of playing
};

PageOptions ReadOptions(int argc, char** argv) {
    PageOptions o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--scene") {
            o.scene = value;
        } else if (flag == "--level") {
            int n = 0;
            const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            if (ec == std::errc() && ptr == value.data() + value.size() && n >= 1)
                o.level = n;
            else
                o.problem = "level: must be a whole number >= 1 (got '" + value + "')";
        } else if (flag == "--autoplay") {
            try {
                o.autoplay = app::AutoplayStyle(value);
            } catch (const std::invalid_argument& e) {
                o.problem = std::string("autoplay: ") + e.what();
            }
        }
    }
    return o;
}

engine::Vec3 ObjectPosition(const char* name) {
    engine::SceneObject* o = page && page->rt ? page->rt->FindByName(name) : nullptr;
    return o ? o->Position() : engine::Vec3(NAN);
}

}  // namespace

extern "C" {
// The page calls this when it goes away: one more copy of the data folder to IndexedDB, after
// any copy still running.
EMSCRIPTEN_KEEPALIVE void maskrun_persist_data() {
    engine::DurableFiles::Persist();
}
// The page calls this when it is hidden (1: a call, the home button, the lock screen) and
// shown again (0). Hidden, the game's frames stop, so its time stands still, and the store is
// copied to IndexedDB; shown, it plays on from where it stopped, without a jump in time.
EMSCRIPTEN_KEEPALIVE void maskrun_set_hidden(int hidden) {
    if (!page || !page->rt || (hidden != 0) == page->hidden) return;
    page->hidden = hidden != 0;
    if (page->hidden) {
        emscripten_pause_main_loop();
        engine::DurableFiles::Persist();
    } else {
        page->frameSkip.Restart();
        emscripten_resume_main_loop();
    }
}
EMSCRIPTEN_KEEPALIVE int maskrun_paused() {
    return page && page->hidden ? 1 : 0;
}
// The screen's safe area in the page's CSS pixels (env(safe-area-inset-*)).
EMSCRIPTEN_KEEPALIVE void maskrun_set_safe_area(double top, double right, double bottom,
                                                double left) {
    if (!page || !page->window) return;
    page->window->SetSafeAreaCss(static_cast<float>(top), static_cast<float>(right),
                                 static_cast<float>(bottom), static_cast<float>(left));
    if (page->rt) page->rt->GetPlatform().Quality().SetSafeArea(page->window->SafeArea());
}
// The safe area the game lays its interface out in: inset 0 top, 1 right, 2 bottom, 3 left, in
// the game's screen pixels.
EMSCRIPTEN_KEEPALIVE double maskrun_safe_area(int side) {
    if (!page || !page->rt) return 0.0;
    const engine::ScreenInsets in = page->rt->GetPlatform().Quality().SafeArea();
    const float sides[] = {in.top, in.right, in.bottom, in.left};
    return side >= 0 && side < 4 ? static_cast<double>(sides[side]) : 0.0;
}
EMSCRIPTEN_KEEPALIVE int maskrun_level() {
    return page && page->rt ? game::GameLoop::Level() : 0;
}
EMSCRIPTEN_KEEPALIVE int maskrun_coins() {
    return page && page->rt ? game::GameLoop::Coin() : 0;
}
EMSCRIPTEN_KEEPALIVE void maskrun_set_coins(int coins) {
    if (page && page->rt) game::GameLoop::SetCoin(coins);
}
EMSCRIPTEN_KEEPALIVE int maskrun_sound() {
    return page && page->rt ? game::GameLoop::SoundEnabled() : 0;
}
EMSCRIPTEN_KEEPALIVE void maskrun_set_sound(int on) {
    if (page && page->rt) game::GameLoop::SetSoundEnabled(on != 0);
}
// The master volume the sound setting has put in place (0 when the sound is off).
EMSCRIPTEN_KEEPALIVE double maskrun_volume() {
    return page && page->rt ? static_cast<double>(page->rt->GetPlatform().Volume().Get()) : 0.0;
}
EMSCRIPTEN_KEEPALIVE double maskrun_frames() {
    return page && page->rt ? static_cast<double>(page->rt->GetTime().frameCount) : 0.0;
}
// The fraction of the canvas's resolution the 3D picture is drawn at (the adaptive scale).
EMSCRIPTEN_KEEPALIVE double maskrun_render_scale() {
    return page && page->renderer ? static_cast<double>(page->renderer->CurrentScale()) : 0.0;
}
// The canvas's pixels per CSS pixel under the adaptive resolution now; "pending" is 1 while a
// decided change waits for the fingers to lift.
EMSCRIPTEN_KEEPALIVE double maskrun_canvas_ratio() {
    return page ? page->canvasRatio.Ratio() : 0.0;
}
EMSCRIPTEN_KEEPALIVE int maskrun_canvas_ratio_pending() {
    return page && page->canvasRatio.Pending() ? 1 : 0;
}
// Holds the canvas's ratio where it is (1) or lets it adapt again (0): a page that compares
// two pictures of one screen (its tests) holds it between them.
EMSCRIPTEN_KEEPALIVE void maskrun_hold_canvas_ratio(int held) {
    if (page) page->canvasRatio.Hold(held != 0);
}
// Asks for a canvas ratio as the adaptation decides one (made at once, or when the fingers
// have lifted), so the page's tests can resize the canvas in the middle of a drag.
EMSCRIPTEN_KEEPALIVE void maskrun_request_canvas_ratio(double ratio) {
    if (page) page->canvasRatio.Request(ratio);
}
// What the latest frame drew: 0 the 3D picture's draw calls, 1 its triangles (both with the
// shadow pass's), 2 the 3D picture's width, 3 its height.
EMSCRIPTEN_KEEPALIVE double maskrun_render_stat(int which) {
    if (!page || !page->renderer) return 0.0;
    const engine::SceneRenderer::Stats& s = page->renderer->LastStats();
    switch (which) {
        case 0:
            return s.drawCalls + s.shadowDrawCalls;
        case 1:
            return static_cast<double>(s.triangles + s.shadowTriangles);
        case 2:
            return s.sceneWidth;
        case 3:
            return s.sceneHeight;
        default:
            return 0.0;
    }
}
// The world x and z (along the course) of the named object of the scene, NaN when there is
// none.
EMSCRIPTEN_KEEPALIVE double maskrun_object_x(const char* name) {
    return ObjectPosition(name).x;
}
EMSCRIPTEN_KEEPALIVE double maskrun_object_z(const char* name) {
    return ObjectPosition(name).z;
}
}

int main(int argc, char** argv) {
    const PageOptions options = ReadOptions(argc, argv);
    page = new Page();
    Page& p = *page;
    std::string openError;
    std::optional<app::GameAssets> opened = app::TryOpenGameAssets(kAssets, openError);
    if (!opened) {
        ShowError(openError);
        return 2;
    }
    p.assets = opened->folder;
    const std::vector<std::string> build = opened->build;
    // A bad address option stops the page with its message on screen, as the desktop stops.
    if (!options.problem.empty()) {
        ShowError(options.problem);
        return 2;
    }
    std::string sceneError;
    const int startIndex = app::FindStartScene(build, options.scene, sceneError);
    if (startIndex < 0) {
        ShowError(sceneError);
        return 2;
    }

    std::string why;
    p.window = engine::Window::Open(engine::Window::Options{}, &why);
    if (!p.window) {
        ShowError(why);
        return 3;
    }

    engine::RuntimeConfig config;
    config.prefs =
        engine::PrefsStore::Open(std::string(engine::DurableFiles::kWebDataFolder) + "/prefs.db");
    p.rt = std::make_unique<engine::Runtime>(std::move(config));
    p.loader = std::make_unique<engine::SceneLoader>(p.assets);
    app::InstallGameServices(*p.rt, *p.loader, p.assets, build);
    engine::SceneRenderer::SetAssetRoot(kAssets);
    p.renderer = &p.rt->Service<engine::SceneRenderer>();
    p.renderer->SetViewport(p.window->Width(), p.window->Height());
    p.renderer->SetAutoRender(true);
    // A phone that cannot fill its screen in time draws the 3D picture at a lower resolution.
    p.renderer->SetAdaptiveScale(true);
    if (options.autoplay)
        // The bot steers through a level and taps its way through the screens that end it.
        p.rt->SetInputSource(std::make_unique<app::AutoplayScreens>(
            *p.rt, std::make_unique<app::AutoplayInput>(*p.rt, *options.autoplay)));
    else
        p.rt->SetInputSource(p.window->MakeInputSource());
    p.rt->GetPlatform().Quality().SetSafeArea(p.window->SafeArea());
    RestartCanvasRatio(p);
    // Pulses go to the phone's motor where the browser has one; the haptics setting switches
    // them as it does the desktop's record.
    if (auto* haptics = dynamic_cast<engine::Haptics*>(&p.rt->GetPlatform().Haptics())) {
        haptics->SetMotor([](engine::HapticPattern pattern) {
            const std::vector<int> times = engine::Haptics::VibrationOf(pattern);
            EM_ASM(
                {
                    if (!navigator.vibrate) return;
                    var times = [];
                    for (var i = 0; i < $1; i++)
                        times.push(HEAP32[($0 >> 2) + i]);
                    navigator.vibrate(times);
                    Module["maskrunVibrations"] = (Module["maskrunVibrations"] || 0) + 1;
                },
                times.data(), static_cast<int>(times.size()));
        });
    }
    engine::SceneRenderer* renderer = p.renderer;
    p.rt->OnSceneLoaded([renderer](int) { renderer->Preload(); });
    OrvGameBase::RunState::ResetAll();
    if (options.level > 0) game::GameLoop::JumpToLevel(options.level);
    OrvGameBase::Events::SetRaiseObserver(
        [](OrvGameBase::EventName name, const engine::Arg&) { RecordEvent(name); });

    try {
        p.rt->LoadSceneNow(startIndex);
    } catch (const std::exception& e) {
        ShowError(e.what());
        return 2;
    }
    // The page's animation frames drive the game from here; main returns to the browser.
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}
