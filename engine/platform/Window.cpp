#include "engine/platform/Window.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include <dlfcn.h>

// On X11 desktops the window can be taken away by another program or by the display server.
// SDL reports neither, and Xlib's default answer to both is to print and end the process.
#if defined(__linux__) && defined(SDL_VIDEO_DRIVER_X11) && __has_include(<X11/Xlib.h>)
#define MASKRUN_WATCH_X11 1
#include <X11/Xlib.h>
#endif

namespace engine {

namespace {
// SDL is opened with the first window. A headless run that draws nothing then never maps SDL
// and the display, sound and input libraries it depends on, a few milliseconds of every start
// of the game, its tests and its tools.
#define MASKRUN_SDL_FUNCTIONS(X)  \
    X(SDL_CreateWindow)           \
    X(SDL_DestroyWindow)          \
    X(SDL_EventState)             \
    X(SDL_GL_CreateContext)       \
    X(SDL_GL_DeleteContext)       \
    X(SDL_GL_GetDrawableSize)     \
    X(SDL_GL_LoadLibrary)         \
    X(SDL_GL_MakeCurrent)         \
    X(SDL_GL_SetAttribute)        \
    X(SDL_GL_SwapWindow)          \
    X(SDL_GetCurrentVideoDriver)  \
    X(SDL_GetDisplayUsableBounds) \
    X(SDL_GetError)               \
    X(SDL_GetKeyName)             \
    X(SDL_GetWindowSize)          \
    X(SDL_GetWindowWMInfo)        \
    X(SDL_InitSubSystem)          \
    X(SDL_PollEvent)              \
    X(SDL_QuitSubSystem)          \
    X(SDL_ResetHint)              \
    X(SDL_SetHint)                \
    X(SDL_SetHintWithPriority)

struct SdlApi {
#define MASKRUN_SDL_POINTER(name) decltype(&::name) name = nullptr;
    MASKRUN_SDL_FUNCTIONS(MASKRUN_SDL_POINTER)
#undef MASKRUN_SDL_POINTER
    std::string missing;  // why SDL could not be used; empty when every function was found
};

// Loaded at the first call; every use after Window::Open found all its functions.
const SdlApi& Sdl() {
    static const SdlApi api = [] {
        SdlApi a;
        // Global, so that the libraries SDL loads for itself see one another as when linked.
        void* lib = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
        if (!lib) {
            const char* why = dlerror();
            a.missing = std::string("SDL2 could not be loaded (") + (why ? why : "unknown") + ")";
            return a;
        }
#define MASKRUN_SDL_LOAD(name)                                      \
    a.name = reinterpret_cast<decltype(a.name)>(dlsym(lib, #name)); \
    if (!a.name && a.missing.empty()) a.missing = "SDL2 has no " #name;
        MASKRUN_SDL_FUNCTIONS(MASKRUN_SDL_LOAD)
#undef MASKRUN_SDL_LOAD
        return a;
    }();
    return api;
}

bool IsDisplaylessDriver(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}
void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

#ifdef MASKRUN_WATCH_X11
// The visible window's X side, watched so that its loss ends the run like a close: the window
// destroyed by another client (DestroyNotify, then errors naming it) or the connection to the
// server lost (killed from outside, server gone). Errors about anything else keep their
// previous handler. Xlib is reached through the copy SDL already loaded, so the game does not
// link it.
struct X11Watch {
    unsigned long window = 0;
    bool lost = false;
    XErrorHandler previous = nullptr;
};
X11Watch& Watch() {
    static X11Watch watch;
    return watch;
}

int OnXError(Display* display, XErrorEvent* e) {
    X11Watch& w = Watch();
    if (w.window != 0 && (e->resourceid == w.window || w.lost)) {
        w.lost = true;
        return 0;
    }
    return w.previous ? w.previous(display, e) : 0;
}

int OnXConnectionLost(Display*) {
    Watch().lost = true;
    return 0;
}

void OnXConnectionLostExit(Display*, void*) {
    // Returning keeps the process: the connection stays unusable, and the run ends at the next
    // pump of events.
    Watch().lost = true;
}

void WatchX11Window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!Sdl().SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!xlib) return;
    using SetErrorFn = XErrorHandler (*)(XErrorHandler);
    using SetIOErrorFn = XIOErrorHandler (*)(XIOErrorHandler);
    using SetIOExitFn = void (*)(Display*, XIOErrorExitHandler, void*);
    auto setError = reinterpret_cast<SetErrorFn>(dlsym(xlib, "XSetErrorHandler"));
    auto setIOError = reinterpret_cast<SetIOErrorFn>(dlsym(xlib, "XSetIOErrorHandler"));
    auto setIOExit = reinterpret_cast<SetIOExitFn>(dlsym(xlib, "XSetIOErrorExitHandler"));
    X11Watch& w = Watch();
    w.window = info.info.x11.window;
    w.lost = false;
    if (setError) {
        const XErrorHandler previous = setError(OnXError);
        if (previous != OnXError) w.previous = previous;
    }
    // Without the exit handler (Xlib before 1.7) a lost connection still ends the process.
    if (setIOError && setIOExit) {
        setIOError(OnXConnectionLost);
        setIOExit(info.info.x11.display, OnXConnectionLostExit, nullptr);
    }
    Sdl().SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    dlclose(xlib);  // the library stays loaded by SDL; this only drops the extra reference
}

bool X11WindowLost() {
    return Watch().window != 0 && Watch().lost;
}

void NoteX11Event(const SDL_Event& e) {
    const XEvent& x = e.syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && x.xdestroywindow.window == Watch().window) Watch().lost = true;
}

void UnwatchX11Window() {
    Watch().window = 0;
    Watch().lost = false;
}
#endif
// A phone-shaped window taller than the screen (a 540 x 960 window on a laptop of 768 rows)
// would hide the bottom of the game and its buttons: it is made smaller, keeping its shape,
// to fit the screen's usable area with room for the title bar.
void FitToDisplay(int& width, int& height) {
    SDL_Rect usable;
    if (width <= 0 || height <= 0 || Sdl().SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
    constexpr int kTitleBar = 40;
    const double scale = std::min(static_cast<double>(usable.w) / width,
                                  static_cast<double>(usable.h - kTitleBar) / height);
    if (!(scale < 1.0) || scale <= 0.0) return;
    const int fitWidth = std::max(1, static_cast<int>(width * scale));
    const int fitHeight = std::max(1, static_cast<int>(height * scale));
    std::printf("maskrun: the screen has %d x %d free; the window is %d x %d instead of %d x %d\n",
                usable.w, usable.h, fitWidth, fitHeight, width, height);
    width = fitWidth;
    height = fitHeight;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const Options& options, std::string* error) {
    if (const SdlApi& sdl = Sdl(); !sdl.missing.empty()) {
        SetError(error, sdl.missing);
        return nullptr;
    }
    // An offscreen window must use the offscreen driver whatever the environment asks for; a
    // visible one takes the environment's choice (SDL_VIDEODRIVER) or SDL's default.
    if (options.offscreen)
        Sdl().SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    else
        Sdl().SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    // Touch screens send real finger events; the mouse copies SDL would add would press twice.
    Sdl().SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    Sdl().SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
#ifdef __linux__
    // Without a display server there is nothing to probe; SDL's probing would only print the
    // window systems' own complaints.
    if (!options.offscreen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("SDL_VIDEODRIVER")) {
        SetError(error, "no display");
        return nullptr;
    }
#endif
    if (Sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        SetError(error, std::string("no display (") + Sdl().SDL_GetError() + ")");
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    if (!options.offscreen && IsDisplaylessDriver(Sdl().SDL_GetCurrentVideoDriver())) {
        SetError(error, "no display");
        Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    w->offscreen_ = options.offscreen;
    // The GL library stays loaded for the process: SDL would unload it with every window, and
    // the driver leaks its one-time set-up on each reload.
    static bool glLoaded = false;
    if (!glLoaded && Sdl().SDL_GL_LoadLibrary(nullptr) == 0) glLoaded = true;
    Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    Sdl().SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Sdl().SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE;
    int width = options.width, height = options.height;
    if (!options.offscreen) FitToDisplay(width, height);
    w->window_ = Sdl().SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w->window_) {
        SetError(error, std::string("cannot open a window (") + Sdl().SDL_GetError() + ")");
        Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    w->context_ = Sdl().SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        SetError(error, std::string("no GL ES 3 context (") + Sdl().SDL_GetError() + ")");
        Sdl().SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
        Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    Sdl().SDL_GL_MakeCurrent(w->window_, w->context_);
#ifdef MASKRUN_WATCH_X11
    if (!options.offscreen) WatchX11Window(w->window_);
#endif
    w->input_ = std::make_shared<WindowInput>();
    w->RefreshSize();
    w->resized_ = false;
    return w;
}

Window::~Window() {
    // A window whose display connection is gone has nothing left to release on the server, and
    // any call would only touch the dead connection: its handles are dropped with the process.
    if (lost_ && !offscreen_) {
#ifdef MASKRUN_WATCH_X11
        UnwatchX11Window();
#endif
        return;
    }
    if (context_) Sdl().SDL_GL_DeleteContext(context_);
    // The video subsystem of a window that opened stays up for the process: shutting it down
    // unloads the GL driver, which leaks a little inside the driver every time and makes the
    // next window load it again.
    if (window_) Sdl().SDL_DestroyWindow(window_);
#ifdef MASKRUN_WATCH_X11
    if (!offscreen_) UnwatchX11Window();
#endif
}

void Window::RefreshSize() {
    int w = 0, h = 0;
    Sdl().SDL_GL_GetDrawableSize(window_, &w, &h);
    if (w != width_ || h != height_) resized_ = true;
    width_ = w;
    height_ = h;
    input_->SetHeight(h);
}

void Window::SetSafeAreaCss(float top, float right, float bottom, float left) {
    // A desktop window's pixels are the drawable's.
    safeAreaCss_ = ScreenInsets{top, right, bottom, left};
    safeArea_ = safeAreaCss_;
}

void Window::SetDrawableSize(int, int) {}

bool Window::PumpEvents() {
    if (CheckLost()) return false;
    // Mouse coordinates come in window points; the drawable may have more pixels (high DPI).
    int pw = 1, ph = 1;
    Sdl().SDL_GetWindowSize(window_, &pw, &ph);
    const float sx = pw > 0 ? static_cast<float>(width_) / static_cast<float>(pw) : 1.0f;
    const float sy = ph > 0 ? static_cast<float>(height_) / static_cast<float>(ph) : 1.0f;
    auto mouse = [&](int x, int y) {
        return Vec2(static_cast<float>(x) * sx, static_cast<float>(y) * sy);
    };
    auto finger = [&](float x, float y) {
        return Vec2(x * static_cast<float>(width_), y * static_cast<float>(height_));
    };
    // Touch-screen finger ids are large and device specific; the game sees small ids from 1.
    auto idOf = [this](SDL_FingerID id) { return input_->FingerOfTouch(id); };
    SDL_Event e;
    while (Sdl().SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING:
                closeRequested_ = true;
                break;
            case SDL_KEYDOWN:
                if (!e.key.repeat) keys_.push_back(Sdl().SDL_GetKeyName(e.key.keysym.sym));
                break;
#ifdef MASKRUN_WATCH_X11
            case SDL_SYSWMEVENT:
                if (e.syswm.msg && e.syswm.msg->subsystem == SDL_SYSWM_X11) NoteX11Event(e);
                break;
#endif
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) RefreshSize();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    input_->PointerDown(0, mouse(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) {
                    const Vec2 at = mouse(e.motion.x, e.motion.y);
                    input_->PointerMove(0, at);
                    hasMouse_ = true;
                    mouseX_ = at.x;
                    mouseY_ = static_cast<float>(height_) - at.y;
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    input_->PointerUp(0, mouse(e.button.x, e.button.y));
                break;
            case SDL_FINGERDOWN:
                input_->PointerDown(idOf(e.tfinger.fingerId), finger(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                input_->PointerMove(idOf(e.tfinger.fingerId), finger(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                input_->PointerUp(idOf(e.tfinger.fingerId), finger(e.tfinger.x, e.tfinger.y));
                input_->ForgetTouch(e.tfinger.fingerId);
                break;
            default:
                break;
        }
    }
    if (CheckLost()) return false;
    return !closeRequested_;
}

bool Window::CheckLost() {
#ifdef MASKRUN_WATCH_X11
    if (!offscreen_ && X11WindowLost()) lost_ = true;
#endif
    if (lost_) closeRequested_ = true;
    return lost_;
}

void Window::SwapBuffers() {
    if (CheckLost()) return;
    Sdl().SDL_GL_SwapWindow(window_);
    // Nothing waits on an offscreen surface's swap: without a finish the rasteriser keeps
    // queueing every frame's commands, and a run that draws every frame grows without bound.
    if (offscreen_) glFinish();
}

}  // namespace engine
