#pragma once
// The game's window: an SDL2 window with a GL ES 3.0 context, its event pump, and the touches
// it turns into (the mouse is finger 0, touch-screen fingers get their own ids). Offscreen
// windows use SDL's offscreen driver so headless runs and tests can render without a display.
// In a browser page (WindowWeb.cpp) it is the page's canvas with a WebGL 2 context.
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/ScreenInsets.h"
#include "engine/platform/WindowInput.h"

struct SDL_Window;

namespace engine {

class Window {
public:
    struct Options {
        int width = 540;
        int height = 960;
        bool offscreen = false;  // render without a display (SDL's offscreen driver, EGL)
        std::string title = "maskrun";
    };

    // Opens a window; null with the reason in `error` when no window or GL ES 3 context can
    // be made (no display, no EGL).
    static std::unique_ptr<Window> Open(const Options& options, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles pending events; false once the window was asked to close or went away (destroyed
    // by another program, or its display connection lost), which ends play as a close does.
    bool PumpEvents();
    bool CloseRequested() const { return closeRequested_; }
    // True once the window went away from outside: it can no longer be drawn to or read from.
    bool Lost() const { return lost_; }
    void SwapBuffers();
    // Size of the drawable in pixels.
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Offscreen() const { return offscreen_; }
    // True once after the drawable changed size.
    bool TakeResized();
    // Draws at `width` x `height` pixels on the same place of the screen (a game that lowers
    // its resolution to spare a phone's memory): touches are then given in these pixels.
    // A browser page's canvas only; a desktop window keeps its drawable.
    void SetDrawableSize(int width, int height);
    // The keys pressed since the last call, by name ("F1", "R"), in order; held keys do not
    // repeat.
    std::vector<std::string> TakeKeys();

    // Where the mouse last was over the window, in pixels from the bottom left, pressed or
    // not (debug views point with it); false before it first moved over the window.
    bool MousePosition(float& x, float& y) const {
        x = mouseX_;
        y = mouseY_;
        return hasMouse_;
    }

    // A browser page's GL context can be taken away for a while (a phone short of memory) and
    // given back with none of its objects: nothing can be drawn while it is away, and once
    // back the renderer must build its objects again. A desktop window's context stays.
    bool ContextAway() const { return contextAway_; }
    // True once after the context came back.
    bool TakeContextBack() {
        const bool back = contextBack_;
        contextBack_ = false;
        return back;
    }

    // The screen's safe area as insets in drawable pixels from each edge (a phone's notch,
    // rounded corners, home bar); zero where the whole drawable can be seen and touched.
    ScreenInsets SafeArea() const { return safeArea_; }
    // The page gives them in its own (CSS) pixels; they are kept in drawable pixels.
    void SetSafeAreaCss(float top, float right, float bottom, float left);

    // An input source fed by this window's events; the window may be destroyed first.
    std::unique_ptr<InputSource> MakeInputSource() const;

private:
    Window() = default;
    void RefreshSize();
    bool CheckLost();  // notes a loss reported by the window system; true once lost

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool offscreen_ = false;
    bool closeRequested_ = false;
    bool lost_ = false;
    bool contextAway_ = false;
    bool contextBack_ = false;
    ScreenInsets safeArea_;
    ScreenInsets safeAreaCss_;
    bool resized_ = false;
    bool mouseDown_ = false;
    std::vector<std::string> keys_;
    bool hasMouse_ = false;
    float mouseX_ = 0.0f;
    float mouseY_ = 0.0f;
    int width_ = 0;
    int height_ = 0;
    std::shared_ptr<WindowInput> input_;
};

}  // namespace engine
