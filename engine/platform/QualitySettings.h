#pragma once
// Rendering quality switches, the screen resolution and its safe area. The renderer reads them;
// the default keeps the values so headless runs and tests see what the game asked for.
#include "engine/platform/ScreenInsets.h"

namespace engine {

class QualitySettings {
public:
    virtual ~QualitySettings() = default;

    virtual bool Shadows() const { return shadows_; }
    virtual void SetShadows(bool on) { shadows_ = on; }
    // Multisampling samples; 0 = off.
    virtual int AntiAliasing() const { return antiAliasing_; }
    virtual void SetAntiAliasing(int samples) { antiAliasing_ = samples; }

    virtual int ScreenWidth() const { return width_; }
    virtual int ScreenHeight() const { return height_; }
    virtual bool FullScreen() const { return fullScreen_; }
    virtual void SetResolution(int width, int height, bool fullScreen) {
        width_ = width;
        height_ = height;
        fullScreen_ = fullScreen;
    }

    // The screen's safe area as insets in screen pixels (see ScreenInsets); the window of a
    // phone's browser page sets it, and interface layout reads it through Canvas::SafeRect.
    virtual ScreenInsets SafeArea() const { return safeArea_; }
    virtual void SetSafeArea(const ScreenInsets& insets) { safeArea_ = insets; }

private:
    ScreenInsets safeArea_;
    bool shadows_ = true;
    int antiAliasing_ = 4;
    int width_ = 540;
    int height_ = 960;
    bool fullScreen_ = false;
};

}  // namespace engine
