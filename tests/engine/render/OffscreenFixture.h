#pragma once
// A test world that renders into an offscreen GL ES 3 window (SDL's offscreen driver with
// EGL). Tests skip, with the reason, when no EGL display can be made on this machine.
#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/AnchoredRect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextLabel.h"
#include "tests/support/TestWorld.h"

namespace testsupport {

class OffscreenFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 180;
    static constexpr int kHeight = 320;

    void SetUp() override {
        engine::Window::Options o;
        o.width = kWidth;
        o.height = kHeight;
        o.offscreen = true;
        std::string why;
        window_ = engine::Window::Open(o, &why);
        if (!window_) GTEST_SKIP() << "no offscreen GL ES 3 context: " << why;
        world_ = std::make_unique<TestWorld>();
        renderer_ = &world_->Rt().Service<engine::SceneRenderer>();
        renderer_->SetViewport(window_->Width(), window_->Height());
    }
    void TearDown() override {
        world_.reset();  // GL objects go while the context still exists
        window_.reset();
    }

    TestWorld& World() { return *world_; }
    // A camera at `position` looking along +z (down by `pitch` degrees).
    engine::Camera* MakeCamera(engine::Vec3 position = {0, 0, -5}, float pitch = 0.0f) {
        engine::SceneObject* o = world_->Create("Main Camera");
        o->SetTag("MainCamera");
        o->SetPosition(position);
        o->SetEuler({pitch, 0, 0});
        auto* c = o->AddComponent<engine::Camera>();
        c->background = engine::Rgba{0, 0, 0, 1};
        return c;
    }
    // Interface text to draw: a canvas holding one white label, "LEVEL 3" at 120 points in a
    // 600 x 200 rectangle.
    engine::TextLabel* AddLabel() {
        engine::SceneObject* canvas = world_->Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::SceneObject* label = world_->Create("Label", canvas);
        label->AddComponent<engine::AnchoredRect>()->size = {600, 200};
        auto* text = label->AddComponent<engine::TextLabel>();
        text->text = "LEVEL 3";
        text->fontSize = 120;
        text->color = engine::Rgba{1, 1, 1, 1};
        return text;
    }
    // Renders and returns the pixel at (x, y) from the top left.
    struct Pixel {
        int r, g, b;
    };
    void Render() {
        renderer_->Render();
        pixels_ = renderer_->ReadPixels();
    }
    Pixel At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(renderer_->Width()) +
                          static_cast<size_t>(x)) *
                         4;
        return Pixel{pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }
    int W() const { return renderer_->Width(); }
    int H() const { return renderer_->Height(); }

    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<TestWorld> world_;
    engine::SceneRenderer* renderer_ = nullptr;
    std::vector<uint8_t> pixels_;
};

}  // namespace testsupport
