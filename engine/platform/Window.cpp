#include "engine/platform/Window.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <map>

namespace engine {

namespace {
bool IsDisplaylessDriver(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}
void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}
}  // namespace

std::unique_ptr<Window> Window::Open(const Options& options, std::string* error) {
    // An offscreen window must use the offscreen driver whatever the environment asks for; a
    // visible one takes the environment's choice (SDL_VIDEODRIVER) or SDL's default.
    if (options.offscreen)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    else
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    // Touch screens send real finger events; the mouse copies SDL would add would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
#ifdef __linux__
    // Without a display server there is nothing to probe; SDL's probing would only print the
    // window systems' own complaints.
    if (!options.offscreen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("SDL_VIDEODRIVER")) {
        SetError(error, "no display");
        return nullptr;
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        SetError(error, std::string("no display (") + SDL_GetError() + ")");
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    if (!options.offscreen && IsDisplaylessDriver(SDL_GetCurrentVideoDriver())) {
        SetError(error, "no display");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    w->offscreen_ = options.offscreen;
    // The GL library stays loaded for the process: SDL would unload it with every window, and
    // the driver leaks its one-time set-up on each reload.
    static bool glLoaded = false;
    if (!glLoaded && SDL_GL_LoadLibrary(nullptr) == 0) glLoaded = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!w->window_) {
        SetError(error, std::string("cannot open a window (") + SDL_GetError() + ")");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        SetError(error, std::string("no GL ES 3 context (") + SDL_GetError() + ")");
        SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    w->input_ = std::make_shared<WindowInput>();
    w->RefreshSize();
    w->resized_ = false;
    return w;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    // The video subsystem of a window that opened stays up for the process: shutting it down
    // unloads the GL driver, which leaks a little inside the driver every time and makes the
    // next window load it again.
    if (window_) SDL_DestroyWindow(window_);
}

void Window::RefreshSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (w != width_ || h != height_) resized_ = true;
    width_ = w;
    height_ = h;
    input_->SetHeight(h);
}

bool Window::TakeResized() {
    const bool r = resized_;
    resized_ = false;
    return r;
}

bool Window::PumpEvents() {
    // Mouse coordinates come in window points; the drawable may have more pixels (high DPI).
    int pw = 1, ph = 1;
    SDL_GetWindowSize(window_, &pw, &ph);
    const float sx = pw > 0 ? static_cast<float>(width_) / static_cast<float>(pw) : 1.0f;
    const float sy = ph > 0 ? static_cast<float>(height_) / static_cast<float>(ph) : 1.0f;
    auto mouse = [&](int x, int y) {
        return Vec2(static_cast<float>(x) * sx, static_cast<float>(y) * sy);
    };
    auto finger = [&](float x, float y) {
        return Vec2(x * static_cast<float>(width_), y * static_cast<float>(height_));
    };
    // Touch-screen finger ids are large and device specific; the game sees small ids from 1.
    auto& fingerIds = fingerIds_;
    auto idOf = [&](SDL_FingerID id) {
        auto it = fingerIds.find(id);
        if (it != fingerIds.end()) return it->second;
        int next = 1;
        for (bool used = true; used;) {
            used = false;
            for (auto& [k, v] : fingerIds)
                if (v == next) used = true, ++next;
        }
        fingerIds[id] = next;
        return next;
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                closeRequested_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) RefreshSize();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    input_->PointerDown(0, mouse(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    input_->PointerMove(0, mouse(e.motion.x, e.motion.y));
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
                fingerIds.erase(e.tfinger.fingerId);
                break;
            default:
                break;
        }
    }
    return !closeRequested_;
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(window_);
    // Nothing waits on an offscreen surface's swap: without a finish the rasteriser keeps
    // queueing every frame's commands, and a run that draws every frame grows without bound.
    if (offscreen_) glFinish();
}

std::unique_ptr<InputSource> Window::MakeInputSource() const {
    return WindowInput::Source(input_);
}

}  // namespace engine
