// The game's window in a browser page: a WebGL 2 context on the page's canvas (the GL ES 3
// renderer runs on it unchanged), the canvas's touch and mouse events turned into the same
// fingers and phases as on the desktop, and the keys a designer uses. The page presents each
// frame itself when the frame callback returns, so swapping does nothing.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/platform/Window.h"

namespace engine {

namespace {
constexpr const char* kCanvas = "#canvas";
// Phones report device pixel ratios of 3 and more; drawing more than twice the page's pixels
// costs fill rate that a small screen does not show.
constexpr double kMaxPixelRatio = 2.0;

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}
}  // namespace

std::unique_ptr<Window> Window::Open(const Options& options, std::string* error) {
    if (options.offscreen) {
        SetError(error, "no offscreen rendering in a browser page");
        return nullptr;
    }
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(kCanvas, &attributes);
    if (context <= 0) {
        SetError(error, "no WebGL 2 context on the page's canvas");
        return nullptr;
    }
    emscripten_webgl_make_context_current(context);

    std::unique_ptr<Window> w(new Window());
    w->context_ = reinterpret_cast<void*>(context);
    w->input_ = std::make_shared<WindowInput>();
    Window* self = w.get();

    // The canvas's pixel size follows its size on the page times the capped pixel ratio.
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE,
                                   [](int, const EmscriptenUiEvent*, void* data) -> EM_BOOL {
                                       static_cast<Window*>(data)->RefreshSize();
                                       return EM_FALSE;
                                   });
    // A lost context is waited for, not the end of play: the default action (which would
    // forbid the browser to give it back) is prevented, and the page's frames draw nothing
    // until the context is restored.
    emscripten_set_webglcontextlost_callback(kCanvas, self, EM_FALSE,
                                             [](int, const void*, void* data) -> EM_BOOL {
                                                 static_cast<Window*>(data)->contextAway_ = true;
                                                 return EM_TRUE;
                                             });
    emscripten_set_webglcontextrestored_callback(kCanvas, self, EM_FALSE,
                                                 [](int, const void*, void* data) -> EM_BOOL {
                                                     Window* win = static_cast<Window*>(data);
                                                     win->contextAway_ = false;
                                                     win->contextBack_ = true;
                                                     return EM_TRUE;
                                                 });

    // Page positions are CSS pixels inside the canvas; the game wants drawable pixels.
    auto toPixels = [](Window* win, long x, long y) {
        double cssW = 1.0, cssH = 1.0;
        emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
        const float sx = cssW > 0 ? static_cast<float>(win->width_ / cssW) : 1.0f;
        const float sy = cssH > 0 ? static_cast<float>(win->height_ / cssH) : 1.0f;
        return Vec2(static_cast<float>(x) * sx, static_cast<float>(y) * sy);
    };
    static decltype(toPixels) pixels = toPixels;

    // Touch-screen fingers get small ids from 1, as on the desktop; the mouse is finger 0.
    // Handled touch events are not passed on, so the browser neither scrolls nor sends the
    // mouse copies it makes of a touch.
    auto touch = [](int type, const EmscriptenTouchEvent* e, void* data) -> EM_BOOL {
        Window* win = static_cast<Window*>(data);
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            const Vec2 p = pixels(win, t.targetX, t.targetY);
            const int id = win->input_->FingerOfTouch(t.identifier);
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
                win->input_->PointerDown(id, p);
            } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                win->input_->PointerMove(id, p);
            } else {
                win->input_->PointerUp(id, p);
                win->input_->ForgetTouch(t.identifier);
            }
        }
        return EM_TRUE;
    };
    emscripten_set_touchstart_callback(kCanvas, self, EM_FALSE, touch);
    emscripten_set_touchmove_callback(kCanvas, self, EM_FALSE, touch);
    emscripten_set_touchend_callback(kCanvas, self, EM_FALSE, touch);
    emscripten_set_touchcancel_callback(kCanvas, self, EM_FALSE, touch);

    auto mouse = [](int type, const EmscriptenMouseEvent* e, void* data) -> EM_BOOL {
        Window* win = static_cast<Window*>(data);
        const Vec2 p = pixels(win, e->targetX, e->targetY);
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && e->button == 0) {
            win->mouseDown_ = true;
            win->input_->PointerDown(0, p);
        } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE && win->mouseDown_) {
            win->input_->PointerMove(0, p);
        } else if (type == EMSCRIPTEN_EVENT_MOUSEUP && e->button == 0 && win->mouseDown_) {
            win->mouseDown_ = false;
            win->input_->PointerUp(0, p);
        }
        return EM_FALSE;
    };
    emscripten_set_mousedown_callback(kCanvas, self, EM_FALSE, mouse);
    emscripten_set_mousemove_callback(kCanvas, self, EM_FALSE, mouse);
    emscripten_set_mouseup_callback(kCanvas, self, EM_FALSE, mouse);
    // A button released outside the canvas still ends the finger, where the pointer last was.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE,
                                    [](int, const EmscriptenMouseEvent* e, void* data) -> EM_BOOL {
                                        Window* win = static_cast<Window*>(data);
                                        if (e->button == 0 && win->mouseDown_) {
                                            win->mouseDown_ = false;
                                            win->input_->PointerUp(
                                                0, pixels(win, e->targetX, e->targetY));
                                        }
                                        return EM_FALSE;
                                    });

    // The designer's keys by the names the desktop uses: "F1", and letters in capitals.
    emscripten_set_keydown_callback(
        EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE,
        [](int, const EmscriptenKeyboardEvent* e, void* data) -> EM_BOOL {
            if (e->repeat) return EM_FALSE;
            std::string key = e->key;
            if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z')
                key[0] = static_cast<char>(key[0] - 'a' + 'A');
            static_cast<Window*>(data)->keys_.push_back(key);
            return EM_FALSE;
        });

    w->RefreshSize();
    w->resized_ = false;
    return w;
}

Window::~Window() {
    const char* targets[] = {kCanvas, EMSCRIPTEN_EVENT_TARGET_WINDOW};
    for (const char* target : targets) {
        emscripten_set_touchstart_callback(target, nullptr, EM_FALSE, nullptr);
        emscripten_set_touchmove_callback(target, nullptr, EM_FALSE, nullptr);
        emscripten_set_touchend_callback(target, nullptr, EM_FALSE, nullptr);
        emscripten_set_touchcancel_callback(target, nullptr, EM_FALSE, nullptr);
        emscripten_set_mousedown_callback(target, nullptr, EM_FALSE, nullptr);
        emscripten_set_mousemove_callback(target, nullptr, EM_FALSE, nullptr);
        emscripten_set_mouseup_callback(target, nullptr, EM_FALSE, nullptr);
    }
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_FALSE, nullptr);
    if (context_)
        emscripten_webgl_destroy_context(
            static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<intptr_t>(context_)));
}

void Window::RefreshSize() {
    double cssW = 0.0, cssH = 0.0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    const double ratio =
        std::min(kMaxPixelRatio, std::max(1.0, emscripten_get_device_pixel_ratio()));
    const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    if (w != width_ || h != height_) {
        emscripten_set_canvas_element_size(kCanvas, w, h);
        resized_ = true;
    }
    width_ = w;
    height_ = h;
    input_->SetHeight(h);
    SetSafeAreaCss(safeAreaCss_.top, safeAreaCss_.right, safeAreaCss_.bottom, safeAreaCss_.left);
}

void Window::SetSafeAreaCss(float top, float right, float bottom, float left) {
    safeAreaCss_ = ScreenInsets{top, right, bottom, left};
    double cssW = 0.0, cssH = 0.0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    const float sx = cssW > 0 ? static_cast<float>(width_ / cssW) : 1.0f;
    const float sy = cssH > 0 ? static_cast<float>(height_ / cssH) : 1.0f;
    safeArea_ = ScreenInsets{top * sy, right * sx, bottom * sy, left * sx};
}

void Window::SetDrawableSize(int width, int height) {
    if (width < 1 || height < 1 || (width == width_ && height == height_)) return;
    emscripten_set_canvas_element_size(kCanvas, width, height);
    input_->Rescale(static_cast<float>(width) / static_cast<float>(width_),
                    static_cast<float>(height) / static_cast<float>(height_), height);
    width_ = width;
    height_ = height;
    SetSafeAreaCss(safeAreaCss_.top, safeAreaCss_.right, safeAreaCss_.bottom, safeAreaCss_.left);
}

bool Window::PumpEvents() {
    // The browser delivers events between frames through the callbacks above.
    return !CheckLost() && !closeRequested_;
}

bool Window::CheckLost() {
    if (lost_) closeRequested_ = true;
    return lost_;
}

void Window::SwapBuffers() {}

}  // namespace engine
