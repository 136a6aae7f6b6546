#pragma once
// Rendering quality switches and the screen resolution. The renderer reads them; the default
// keeps the values so headless runs and tests see what the game asked for.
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

private:
    bool shadows_ = true;
    int antiAliasing_ = 4;
    int width_ = 540;
    int height_ = 960;
    bool fullScreen_ = false;
};

}  // namespace engine
