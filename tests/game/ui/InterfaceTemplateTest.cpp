// The interface template as the levels place it, drawn offscreen at phone size: the head-up
// texts draw inside their rectangles, a coin burst shows and lands on the counter, the settings
// button opens switches that keep the stored settings, and the drag hint goes at the first
// touch; at every phone and window shape the head-up panels keep clear of each other.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/AssetFolder.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/AnchoredRect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextLabel.h"
#include "framework/Events.h"
#include "framework/TouchController.h"
#include "game/course/DiamondUIAnim.h"
#include "game/flow/GameLoop.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using game::GameLoop;

namespace {

class InterfaceTemplate : public ::testing::Test {
protected:
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 960;

    void SetUp() override {
        Window::Options o;
        o.width = kWidth;
        o.height = kHeight;
        o.offscreen = true;
        std::string why;
        window_ = Window::Open(o, &why);
        if (!window_) GTEST_SKIP() << "no offscreen GL ES 3 context: " << why;
        world_ = std::make_unique<testsupport::TestWorld>();
        renderer_ = &world_->Rt().Service<SceneRenderer>();
        renderer_->SetViewport(kWidth, kHeight);
        SceneLoader(std::make_shared<AssetFolder>(MASKRUN_ASSETS_DIR)).Install(world_->Rt());
        SceneObject* cam = world_->Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>()->background = Rgba{0.2f, 0.3f, 0.6f, 1};
        world_->Create("Touch")->AddComponent<OrvGameBase::TouchController>();
        GameLoop::SetLevel(12);
        GameLoop::SetCoin(3450);
        ui_ = world_->Rt().Instantiate(AssetRef{"templates/ui/Interface.template"});
        world_->Step(2);
    }
    void TearDown() override {
        world_.reset();
        window_.reset();
    }

    // An object of the interface by name, active or not.
    SceneObject* Find(const std::string& name) const { return FindIn(ui_, name); }
    static SceneObject* FindIn(SceneObject* o, const std::string& name) {
        if (o->Name() == name) return o;
        for (SceneObject* c : o->Children())
            if (SceneObject* f = FindIn(c, name)) return f;
        return nullptr;
    }
    std::vector<uint8_t> Render() {
        renderer_->Render();
        return renderer_->ReadPixels();
    }
    // The element's rectangle in pixels from the top left.
    struct Box {
        int x0, y0, x1, y1;
        bool Contains(int x, int y, int margin) const {
            return x >= x0 - margin && x <= x1 + margin && y >= y0 - margin && y <= y1 + margin;
        }
    };
    Box BoxOf(const SceneObject* o) const {
        const UiRect r = o->GetComponent<AnchoredRect>()->CanvasRect();
        const float s = static_cast<float>(kWidth) / 1080.0f;
        return {static_cast<int>(r.min.x * s), kHeight - static_cast<int>(r.max.y * s),
                static_cast<int>(r.max.x * s), kHeight - static_cast<int>(r.min.y * s)};
    }
    static int Diff(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t i) {
        return std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) +
               std::abs(a[i + 2] - b[i + 2]);
    }
    void Tap(SceneObject* o) {
        const Box b = BoxOf(o);
        const float x = (b.x0 + b.x1) / 2.0f, y = kHeight - (b.y0 + b.y1) / 2.0f;
        world_->Touch(0, TouchPhase::Began, x, y);
        world_->Step();
        world_->Touch(0, TouchPhase::Ended, x, y);
        world_->Step();
    }
    // Pixels that change between two pictures: inside `box` and outside it.
    std::pair<int, int> Changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                                const Box& box) const {
        int in = 0, out = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (Diff(a, b, (static_cast<size_t>(y) * kWidth + x) * 4) > 60)
                    (box.Contains(x, y, 1) ? in : out) += 1;
        return {in, out};
    }

    std::unique_ptr<Window> window_;
    std::unique_ptr<testsupport::TestWorld> world_;
    SceneRenderer* renderer_ = nullptr;
    SceneObject* ui_ = nullptr;
};

TEST_F(InterfaceTemplate, HeadUpTextsShowTheStoredValuesInsideTheirRectangles) {
    SceneObject* level = Find("Level Text");
    SceneObject* coins = Find("Coin Text");
    ASSERT_TRUE(level && coins);
    EXPECT_EQ(level->GetComponent<TextLabel>()->GetText(), "LEVEL 12");
    EXPECT_EQ(coins->GetComponent<TextLabel>()->GetText(), "3450");
    world_->Step(20);  // the counter's start pulse is over
    const std::vector<uint8_t> shown = Render();
    for (SceneObject* label : {level, coins}) {
        SCOPED_TRACE(label->Name());
        auto* text = label->GetComponent<TextLabel>();
        const std::string kept = text->GetText();
        text->SetText("");
        const std::vector<uint8_t> blank = Render();
        text->SetText(kept);
        const auto [in, out] = Changed(shown, blank, BoxOf(label));
        EXPECT_GT(in, 400) << "the text is too small to read";
        EXPECT_EQ(out, 0);
    }
}

TEST_F(InterfaceTemplate, CoinBurstShowsOverTheCourseAndLandsOnTheCounter) {
    world_->Step(20);
    const std::vector<uint8_t> before = Render();
    game::DiamondUIAnim::BeginWorldPosition = {0, 0, 10};  // straight ahead: mid screen
    game::DiamondUIAnim::InstantiateCount = 6;
    GameLoop::AddCoin(6, true);
    world_->Step(15);
    const Box counter = BoxOf(Find("Coin Panel"));
    const auto [inFlight, farAway] = Changed(before, Render(), counter);
    EXPECT_GT(farAway, 2000) << "no coins spring up where they were earned";
    world_->Step(60);
    EXPECT_EQ(Find("Coin Burst")->ChildCount(), 0u);
    EXPECT_EQ(Find("Coin Text")->GetComponent<TextLabel>()->GetText(), "3456");
    (void)inFlight;
}

TEST_F(InterfaceTemplate, SettingsButtonOpensSwitchesThatKeepTheStoredSettings) {
    GameLoop::SetSoundEnabled(true);
    SceneObject* panel = Find("Settings Panel");
    ASSERT_NE(panel, nullptr);
    ASSERT_FALSE(panel->ActiveSelf());
    Tap(Find("Settings Button"));
    ASSERT_TRUE(panel->ActiveSelf());
    Tap(Find("Sound Switch"));
    EXPECT_FALSE(GameLoop::SoundEnabled());
    EXPECT_EQ(Find("Sound Text")->GetComponent<TextLabel>()->GetText(), "SOUND  OFF");
    const bool haptics = GameLoop::HapticEnabled();
    Tap(Find("Vibration Switch"));
    EXPECT_NE(GameLoop::HapticEnabled(), haptics);
    Tap(Find("Close Button"));
    EXPECT_FALSE(panel->ActiveSelf());
    // Taps on the interface do not start the run or hide the hint.
    EXPECT_TRUE(Find("Drag Hint")->ActiveSelf());
}

TEST_F(InterfaceTemplate, DragHintGoesAtTheFirstTouchOnTheCourse) {
    SceneObject* hint = Find("Drag Hint");
    ASSERT_TRUE(hint->ActiveSelf());
    const std::vector<uint8_t> shown = Render();
    world_->Touch(0, TouchPhase::Began, 270, 300);
    world_->Step();
    EXPECT_FALSE(hint->ActiveSelf());
    const auto [in, out] = Changed(shown, Render(), BoxOf(Find("Hint Text")));
    EXPECT_GT(in, 300);
    (void)out;
}

// The head-up display's top rows laid out at phone and window shapes (no drawing needed): the
// settings button, the level label, the coin counter, the money slot and the progress bar with
// its end marks stay inside the screen and clear of each other, with room to spare between
// them.
SceneObject* Named(SceneObject* o, const std::string& name) {
    if (o->Name() == name) return o;
    for (SceneObject* c : o->Children())
        if (SceneObject* f = Named(c, name)) return f;
    return nullptr;
}

TEST(InterfaceTemplateLayout, HeadUpPanelsKeepClearOfEachOtherAtEveryShape) {
    struct Shape {
        int width, height;
    };
    // The progress bar and its marks come last: they overlap each other by design.
    const char* names[] = {"Settings Button", "Level Panel", "Coin Panel",   "Money Slot",
                           "Progress",        "Finish Mark", "Runner Marker"};
    constexpr size_t kBarParts = 3;
    for (const Shape& shape : {Shape{540, 960}, Shape{1080, 1920}, Shape{390, 844},
                               Shape{1080, 2400}, Shape{360, 800}, Shape{960, 540}}) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        testsupport::TestWorld world;
        world.Rt().GetPlatform().Quality().SetResolution(shape.width, shape.height, false);
        SceneLoader(std::make_shared<AssetFolder>(MASKRUN_ASSETS_DIR)).Install(world.Rt());
        SceneObject* ui = world.Rt().Instantiate(AssetRef{"templates/ui/Interface.template"});
        ASSERT_NE(ui, nullptr);
        world.Step();
        const UiRect screen = Named(ui, "HUD Canvas")->GetComponent<Canvas>()->RootRect();
        std::vector<UiRect> rects;
        for (const char* name : names) {
            SceneObject* o = Named(ui, name);
            ASSERT_NE(o, nullptr) << name;
            const UiRect r = o->GetComponent<AnchoredRect>()->CanvasRect();
            EXPECT_GE(r.min.x, screen.min.x) << name;
            EXPECT_LE(r.max.x, screen.max.x) << name;
            EXPECT_LE(r.max.y, screen.max.y) << name;
            rects.push_back(r);
        }
        // The first three are one row, the money slot and the progress bar with its marks
        // the row below.
        constexpr float kGap = 12.0f;  // canvas units, a few pixels on the smallest phone
        for (size_t i = 0; i + kBarParts < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const UiRect& a = rects[i];
                const UiRect& b = rects[j];
                const bool apart = a.max.x + kGap <= b.min.x || b.max.x + kGap <= a.min.x ||
                                   a.max.y + kGap <= b.min.y || b.max.y + kGap <= a.min.y;
                EXPECT_TRUE(apart) << names[i] << " and " << names[j];
            }
    }
}

}  // namespace
