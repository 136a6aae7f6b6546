// The timing-bar template: the meter moves the markers and its decision reaches the bar.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/scene/AssetFolder.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/AnchoredRect.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/TextLabel.h"
#include "framework/Events.h"
#include "framework/TapTiming.h"
#include "game/ui/CustomBar.h"
#include "tests/support/TestWorld.h"

namespace {

// Each case builds its own world from the real template and drives the bar through bus events:
// TouchBegin and TouchEnd stand for a press and a lift, so no touch input is injected. The three
// values are picked to land in different outcomes, and c.shown is the label text expected for
// each.
TEST(TimingBarTemplate, TheMeterMovesTheMarkersAndALiftShowsTheOutcome) {
    struct Case {
        float value;
        const char* shown;
    } cases[] = {{0.95f, "PERFECT!"}, {0.7f, "GOOD!"}, {0.2f, "MISSED!"}};
    for (const Case& c : cases) {
        testsupport::TestWorld world;
        engine::SceneLoader(std::make_shared<engine::AssetFolder>(MASKRUN_ASSETS_DIR))
            .Install(world.Rt());
        world.Rt().Instantiate(engine::AssetRef{"templates/ui/TimingBar.template"});
        world.Step();
        game::CustomBar* bar = game::CustomBar::Instance;
        // The ASSERT ends the test here when no bar registered itself, since the lines below
        // dereference the pointer.
        ASSERT_NE(bar, nullptr);
        bar->Show();
        bar->SetTapTimingValue(c.value);
        // The markers close in from the ends by the value.
        EXPECT_NEAR(bar->point1Transform->anchoredPosition.x, -450.0f * (1.0f - c.value), 1e-3f);
        // The two markers mirror each other around the middle. At 0.7 they stand at -135 and 135,
        // at 0.2 at -360 and 360, and at 0.95 at -22.5 and 22.5.
        EXPECT_NEAR(bar->point2Transform->anchoredPosition.x, 450.0f * (1.0f - c.value), 1e-3f);
        OrvGameBase::Events::InvokeEvent(OrvGameBase::EventName::TouchBegin, engine::Arg(0));
        OrvGameBase::Events::InvokeEvent(OrvGameBase::EventName::TouchEnd, engine::Arg(0));
        // Twenty frames are a third of a second at the harness's default step. By then the
        // decision must be set, the tap prompt hidden and the outcome fully faded in, as the alpha
        // check at the end expects.
        world.Step(20);
        EXPECT_TRUE(bar->decisionSet) << c.value;
        EXPECT_FALSE(bar->tapTo->ActiveSelf());
        engine::SceneObject* holder = bar->compliment->Owner();
        // Child 0 is skipped; the other children must carry a text label. Comparing the active
        // state with the text match checks both directions: the right word is shown and the other
        // words are hidden.
        for (size_t i = 1; i < holder->ChildCount(); ++i) {
            engine::SceneObject* child = holder->Child(i);
            auto* text = child->GetComponent<engine::TextLabel>();
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(child->ActiveSelf(), text->text == c.shown) << c.value << " " << text->text;
        }
        EXPECT_NEAR(bar->compliment->alpha, 1.0f, 1e-3f);
    }
}

TEST(TimingBarTemplate, AMissingMeterOrOneNotInTheCustomModeIsRefusedAtLoad) {
    testsupport::TestWorld world;  // registers the game's types
    // The real template's text is copied into the in-memory folder below, so the sweeping scene
    // can refer to it by its usual path.
    std::ifstream in(std::string(MASKRUN_ASSETS_DIR) + "/templates/ui/TimingBar.template");
    std::stringstream bar;
    bar << in.rdbuf();
    const std::string bare = R"({"objects": [{"id": "b", "components": [{"type": "CustomBar"}]}]})";
    // The override changes just the meter's tapType to 0 and leaves the rest of the template as it
    // is.
    const std::string sweeping =
        R"({"objects": [{"id": "t", "template": "templates/ui/TimingBar.template",
      "overrides": {"panel/TapTiming": {"tapType": 0}}}]})";
    const engine::SceneLoader loader(
        engine::AssetFolder::InMemory({{"templates/ui/TimingBar.template", bar.str()},
                                       {"scenes/Bare.scene", bare},
                                       {"scenes/Sweeping.scene", sweeping}}));
    // Validate hands back its findings as a list, so one call can report the missing meter and the
    // missing tapTo together.
    const auto missing = loader.Validate("scenes/Bare.scene");
    EXPECT_THAT(missing,
                ::testing::Contains(::testing::HasSubstr(
                    "component 'CustomBar': field 'tapTiming': a timing meter is required")));
    EXPECT_THAT(missing, ::testing::Contains(::testing::HasSubstr("field 'tapTo'")));
    const auto wrongMode = loader.Validate("scenes/Sweeping.scene");
    // Exactly one message means the rest of the template passes validation; the ASSERT also guards
    // the index into the list below.
    ASSERT_EQ(wrongMode.size(), 1u) << ::testing::PrintToString(wrongMode);
    EXPECT_THAT(
        wrongMode[0],
        ::testing::HasSubstr("field 'tapTiming': the meter's tapType must be Custom (5), got 0"));
}

}  // namespace
