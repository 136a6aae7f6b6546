/*
 * Drives a progress bar through simulated frames and checks where its marker and fill end up. The
 * fixture wires one bar to a runner and an end point, and each test alters that scene before its
 * first step, because the bar picks its tracked object and measures its starting distance then.
 * Later steps turn the remaining distance into t = 1 - distance / beginDistance, which places the
 * marker and sets the fill.
 */
#include "game/ui/UIProgress.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/ui/AnchoredRect.h"
#include "engine/ui/Image.h"
#include "framework/Events.h"
#include "game/mask/PlayerController.h"
#include "game/motion/CharacterSetter.h"
#include "tests/support/TestWorld.h"

using engine::Vec2;
using engine::Vec3;
using game::UIProgress;

namespace {

// A bar from (-300, 0) to (300, 0) with fill 0.1 to 0.9; the runner 100 units before the end.
class ProgressBar : public ::testing::Test {
protected:
    ProgressBar() {
        runner = world.Create("Runner");
        runner->AddComponent<game::PlayerController>();
        end = world.Create("Finish");
        // The bar finds its end point by this tag; the missing-end test relies on that by changing
        // it.
        end->SetTag("EndPoint");
        end->SetPosition({0, 0, 100});
        marker = world.Create("Marker")->AddComponent<engine::AnchoredRect>();
        fill = world.Create("Fill")->AddComponent<engine::Image>();
        bar = world.Create("Progress")->AddComponent<UIProgress>();
        bar->playerIndicator = engine::Ref<engine::AnchoredRect>(marker);
        bar->fillImage = engine::Ref<engine::Image>(fill);
        bar->beginPos = {-300, 0};
        bar->endPos = {300, 0};
        bar->fillBegin = 0.1f;
        bar->fillMax = 0.9f;
    }
    // Moves the runner, then plays one frame so the bar reacts. The first call in a test also
    // fixes the starting distance.
    void At(float z) {
        runner->SetPosition({0, 0, z});
        world.Step();
    }
    testsupport::TestWorld world;
    engine::SceneObject* runner = nullptr;
    engine::SceneObject* end = nullptr;
    engine::AnchoredRect* marker = nullptr;
    engine::Image* fill = nullptr;
    UIProgress* bar = nullptr;
};

TEST_F(ProgressBar, FollowsTheRunnerBeforeAtAndPastTheEnd) {
    world.Step();  // starts: the runner is found by its controller, 100 from the end
    EXPECT_FLOAT_EQ(bar->beginDistance, 100.0f);
    struct Case {
        float z;
        float markerX;
        float fill;
    };
    // With beginDistance 100, z = 130 leaves 30 to go, so t = 0.7: marker -300 + 600 * 0.7 = 120,
    // fill 0.1 + 0.8 * 0.7 = 0.66. At z = -50, t = -0.5: the marker is clamped but the fill is
    // not, giving 0.1 - 0.4 = -0.3.
    const Case cases[] = {
        {0, -300, 0.1f},     // at the start
        {25, -150, 0.3f},    // a quarter of the way
        {100, 300, 0.9f},    // on the end point: t = 1
        {130, 120, 0.66f},   // past it the distance grows again
        {-50, -300, -0.3f},  // farther than at the start: marker held, fill below its start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        At(c.z);
        EXPECT_NEAR(marker->anchoredPosition.x, c.markerX, 1e-3);
        EXPECT_NEAR(fill->fillAmount, c.fill, 1e-5);
    }
}

TEST_F(ProgressBar, FreezesForGoodWhenThePlayerWins) {
    // Fixes the starting distance at 100. Starting at 50 instead would make that the zero point
    // and leave the marker at -300.
    At(0);
    At(50);
    EXPECT_NEAR(marker->anchoredPosition.x, 0.0f, 1e-3);
    OrvGameBase::Events::InvokeEvent(OrvGameBase::EventName::PlayerWin, engine::Arg());
    EXPECT_FALSE(bar->Enabled());
    // A bar still running would move the marker to 240 and the fill to 0.82 here.
    At(90);
    EXPECT_NEAR(marker->anchoredPosition.x, 0.0f, 1e-3);
    EXPECT_NEAR(fill->fillAmount, 0.5f, 1e-5);
}

TEST_F(ProgressBar, MissingEndPointIsLoggedAndTheBarStaysPut) {
    end->SetTag("Untagged");
    // A position the bar would not produce itself, so any write to the marker shows.
    marker->anchoredPosition = {7, 7};
    At(50);
    EXPECT_TRUE(world.Log().Contains("Assign track objects!"));
    At(60);
    EXPECT_EQ(marker->anchoredPosition, Vec2(7, 7));
}

TEST_F(ProgressBar, RunnerStartingOnTheEndShowsTheBarFull) {
    runner->SetPosition({0, 0, 100});
    At(100);
    EXPECT_NEAR(marker->anchoredPosition.x, 300.0f, 1e-3);
    // The starting distance is 0, which leaves nothing to divide by, so the bar stays full even 10
    // units away.
    At(90);
    EXPECT_NEAR(fill->fillAmount, 0.9f, 1e-5);
    EXPECT_EQ(UIProgress::Progress(0, 0), 1.0f);
}

// Without a tracked object the bar follows the character setter's first character (not the
// runner, and not the character shown).
TEST_F(ProgressBar, TracksTheCharacterSettersFirstCharacterWhenNothingIsSet) {
    engine::SceneObject* first = world.Create("First Character");
    first->SetPosition({0, 0, 40});
    engine::SceneObject* second = world.Create("Second Character");
    second->SetPosition({0, 0, 80});
    auto* setter = world.Create("Characters")->AddComponent<game::CharacterSetter>();
    setter->characters = {engine::Ref<engine::SceneObject>(first),
                          engine::Ref<engine::SceneObject>(second)};
    // Selects the second character, whose distance of 20 would expose tracking the wrong one.
    setter->beginWith = 1;
    At(0);  // the runner stands 100 from the end, the first character 60
    EXPECT_EQ(bar->trackObject.Alive(), first);
    EXPECT_FLOAT_EQ(bar->beginDistance, 60.0f);
    // Leaves 30 of 60, so t = 0.5, whatever the runner does.
    first->SetPosition({0, 0, 70});
    At(90);
    EXPECT_NEAR(marker->anchoredPosition.x, -300.0f + 600.0f * 0.5f, 1e-3);
}

TEST_F(ProgressBar, ATrackedObjectSetInTheSceneWinsOverTheCharacters) {
    engine::SceneObject* chosen = world.Create("Chosen");
    chosen->SetPosition({0, 0, 90});
    auto* setter = world.Create("Characters")->AddComponent<game::CharacterSetter>();
    setter->characters = {engine::Ref<engine::SceneObject>(world.Create("Unused"))};
    bar->trackObject = engine::Ref<engine::SceneObject>(chosen);
    At(0);
    EXPECT_EQ(bar->trackObject.Alive(), chosen);
    EXPECT_FLOAT_EQ(bar->beginDistance, 10.0f);
}

TEST_F(ProgressBar, ACharacterSetterWithoutAFirstCharacterIsLogged) {
    auto* setter = world.Create("Characters")->AddComponent<game::CharacterSetter>();
    // The list has an entry but it refers to no object; the bar logs this although a usable runner
    // exists.
    setter->characters = {engine::Ref<engine::SceneObject>()};
    At(50);
    EXPECT_TRUE(world.Log().Contains("Assign track objects!"));
}

}  // namespace
