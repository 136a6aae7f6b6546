/*
 * Exercises the bar in four parts: judging a value, placing the markers, turning a distance into a
 * value, and the routine that feeds that value to the meter while the player moves. A decision can
 * reach the bar by a direct call to DecisionComplete or from the meter, once the meter's event is
 * wired to that method. Show clears the previous decision, so it comes before each new round. The
 * distance tests move the player by hand and then step the world to let the routine read the new
 * position.
 */
#include "game/ui/CustomBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/AnchoredRect.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "framework/Events.h"
#include "framework/TapTiming.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/TestWorld.h"

using engine::Ref;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using game::CustomBar;
using OrvGameBase::EventName;
using OrvGameBase::TapTiming;

namespace {

// Builds a complete bar in code: a meter, two markers, one segment per colour, the compliments and
// the prompt. The panel stays inactive until every reference is set, so that no component starts
// up half wired, and a final step lets them start.
class Bar : public ::testing::Test {
protected:
    Bar() {
        SceneObject* panel = world.Create("Bar");
        panel->SetActive(false);
        panel->AddComponent<engine::CanvasGroup>()->alpha = 0.0f;
        meter = panel->AddComponent<TapTiming>();
        meter->tapType = TapTiming::TapType::Custom;
        auto marker = [&](const char* name) {
            return Ref<engine::AnchoredRect>(
                world.Create(name, panel)->AddComponent<engine::AnchoredRect>());
        };
        auto segment = [&](const char* name, engine::Rgba c) {
            auto* image = world.Create(name, panel)->AddComponent<engine::Image>();
            image->color = c;
            return Ref<engine::Image>(image);
        };
        bar = panel->AddComponent<CustomBar>();
        bar->tapTiming = Ref<TapTiming>(meter);
        bar->point1Transform = marker("P1");
        bar->point2Transform = marker("P2");
        bar->beginAnchorPos = Vec2(-200, 0);
        bar->endAnchorPos = Vec2(200, 0);
        bar->red = {segment("R", {1, 0, 0, 1})};
        bar->yellow = {segment("Y", {1, 1, 0, 1})};
        bar->green = {segment("G", {0, 1, 0, 1})};
        // The order of these children matters: child 0 stays shown, and children 1 to 3 stand for
        // the outcomes from best to worst, so an outcome number is also a child index.
        SceneObject* holder = world.Create("Compliments", panel);
        bar->compliment = Ref<engine::CanvasGroup>(holder->AddComponent<engine::CanvasGroup>());
        for (const char* n : {"Always", "Perfect", "Good", "Try again"})
            world.Create(n, holder);
        SceneObject* prompt = world.Create("TapTo", panel);
        prompt->AddComponent<engine::TextLabel>();
        bar->tapTo = Ref<SceneObject>(prompt);
        panel->SetActive(true);
        player = world.Create("Player");
        world.Step();
    }
    SceneObject* Child(int i) { return bar->compliment->Owner()->Child(static_cast<size_t>(i)); }
    testsupport::TestWorld world;
    testsupport::EventRecorder events;
    TapTiming* meter = nullptr;
    CustomBar* bar = nullptr;
    SceneObject* player = nullptr;
};

// The upper band begins above 0.886 and the middle one above 0.48, with each edge value itself
// belonging to the band below. So 0.8861 gives outcome 1, 0.886 gives 2 and 0.48 gives 3.
TEST_F(Bar, JudgesDecisionsAtTheBandEdges) {
    struct Case {
        float value;
        int outcome;
        float red, yellow, green;  // tints
    } cases[] = {
        {1.0f, 1, 0.5f, 0.5f, 1.0f},   {0.8861f, 1, 0.5f, 0.5f, 1.0f},
        {0.886f, 2, 0.5f, 1.0f, 0.5f}, {0.481f, 2, 0.5f, 1.0f, 0.5f},
        {0.48f, 3, 1.0f, 0.5f, 0.5f},  {0.0f, 3, 1.0f, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        bar->Show();
        EXPECT_FALSE(bar->decisionSet);
        for (int i = 1; i <= 3; ++i)
            EXPECT_FALSE(Child(i)->ActiveSelf()) << c.value;
        // The first four cases leave red at half tint, so from the second to the fifth round this
        // shows that Show undoes the previous decision's greying.
        EXPECT_EQ(bar->red[0]->color, (engine::Rgba{1, 0, 0, 1})) << "restored on Show";
        bar->DecisionComplete(c.value);
        EXPECT_TRUE(bar->decisionSet);
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(Child(i)->ActiveSelf(), i == c.outcome) << c.value << " child " << i;
        EXPECT_EQ(bar->TintOf(bar->red[0].Get()), c.red) << c.value;
        EXPECT_EQ(bar->TintOf(bar->yellow[0].Get()), c.yellow) << c.value;
        EXPECT_EQ(bar->TintOf(bar->green[0].Get()), c.green) << c.value;
    }
    EXPECT_TRUE(Child(0)->ActiveSelf());
    // A greyed segment shows half its own colour; the kept one its own.
    EXPECT_EQ(bar->yellow[0]->color, (engine::Rgba{0.5f, 0.5f, 0, 1}));
    // The last case was 0, which keeps red and greys the other two.
    EXPECT_EQ(bar->red[0]->color, (engine::Rgba{1, 0, 0, 1}));
}

TEST_F(Bar, MarkersMeetAtTheOriginAsThePositionRisesAndClampOutside) {
    struct Case {
        float position;
        Vec2 first, second;
    } cases[] = {{-0.5f, {-200, 0}, {200, 0}}, {0.5f, {-100, 0}, {100, 0}}, {2.0f, {0, 0}, {0, 0}}};
    // The position is held to 0..1 and moves each marker from its own start towards the origin:
    // 0.5 takes -200 to -100 and 200 to 100, while 2 counts as 1 and puts both at the origin.
    for (const Case& c : cases) {
        bar->SetBarPosition(c.position);
        EXPECT_EQ(bar->point1Transform->anchoredPosition, c.first) << c.position;
        EXPECT_EQ(bar->point2Transform->anchoredPosition, c.second) << c.position;
    }
}

// The arguments are distance, maximum and buffer. Between the two limits the value is the eased
// share of the range still left: at 5.5 that is (10 - 5.5) / (10 - 1) = 0.5, which eases to about
// 0.29.
TEST_F(Bar, DistanceValueIsFullInsideTheBufferAndZeroFromTheMaximumOn) {
    EXPECT_EQ(CustomBar::DistanceValue(0.5f, 10.0f, 1.0f), 1.0f);
    EXPECT_EQ(CustomBar::DistanceValue(1.0f, 10.0f, 1.0f), 1.0f);
    EXPECT_EQ(CustomBar::DistanceValue(10.0f, 10.0f, 1.0f), 0.0f);
    EXPECT_EQ(CustomBar::DistanceValue(50.0f, 10.0f, 1.0f), 0.0f);
    // Halfway: InSine(0.5) = 1 - cos(pi / 4).
    EXPECT_NEAR(CustomBar::DistanceValue(5.5f, 10.0f, 1.0f), 1.0f - std::cos(0.785398f), 1e-5f);
    // No range between buffer and maximum: a step at the buffer, never NaN.
    EXPECT_EQ(CustomBar::DistanceValue(1.0f, 1.0f, 1.0f), 1.0f);
    // With the maximum below the buffer, the buffer decides: 1.5 is inside 2 and gives full value,
    // 2.5 is outside and gives none.
    EXPECT_EQ(CustomBar::DistanceValue(1.5f, 1.0f, 2.0f), 1.0f);
    EXPECT_EQ(CustomBar::DistanceValue(2.5f, 1.0f, 2.0f), 0.0f);
}

TEST_F(Bar, TheDistanceRoutineDrivesTheMeterAndAStopOnZeroHidesTheBar) {
    bar->Show();
    world.Step(20);
    player->SetPosition(Vec3(0, 0, 0));
    bar->SetCalculations(player, Vec3(0, 0, 10), 8.0f, 1.0f, nullptr);
    EXPECT_TRUE(meter->isWaitingInput);
    world.Step();
    EXPECT_EQ(meter->CurrentValue(), 0.0f);  // 10 away, beyond the maximum
    player->SetPosition(Vec3(0, 0, 9.5f));
    world.Step();
    EXPECT_EQ(meter->CurrentValue(), 1.0f);  // inside the buffer

    // The request only arms the stop. The value is still 1 at this point, so the bar goes on until
    // the player's next position, 20 away, brings the value to 0.
    bar->StopOnZero();
    player->SetPosition(Vec3(0, 0, 30));
    world.Step();
    EXPECT_FALSE(bar->barTask.IsRunning());
    // No decision had been made in this round, so ending it raises exactly one.
    EXPECT_EQ(events.ArgsOf(EventName::TapTimingDecisionComplete).size(), 1u);
    EXPECT_FALSE(meter->InputActive());
    world.Step(20);
    EXPECT_EQ(bar->GetComponent<engine::CanvasGroup>()->alpha, 0.0f);

    // With a decision already shown the bar hides without a decision of its own.
    events.Clear();
    bar->Show();
    player->SetPosition(Vec3(0, 0, 9));
    bar->SetCalculations(player, Vec3(0, 0, 10), 8.0f, 1.0f, nullptr);
    // Called on the bar itself and not through the meter, so it marks the round as decided without
    // raising the event counted below.
    bar->DecisionComplete(0.9f);
    bar->StopOnZero();
    player->SetPosition(Vec3(0, 0, 30));
    world.Step(2);
    EXPECT_FALSE(bar->barTask.IsRunning());
    EXPECT_EQ(events.Count(EventName::TapTimingDecisionComplete), 0);
}

TEST_F(Bar, ALiftedFingerDecidesTheDistanceValueThroughTheWiredEvent) {
    // The meter's decision is wired in the scene to the bar's DecisionComplete.
    meter->onDecisionComplete.calls.push_back({Ref<engine::Component>(bar), "DecisionComplete"});
    // Starts at -1, outside the 0 to 1 range of the values, so a listener that never runs cannot
    // pass the check.
    float heard = -1;
    OrvGameBase::FloatEvent mine;
    mine.AddListener([&](float v) { heard = v; });
    bar->Show();
    // 0.8 from the point lies inside the buffer of 1, so the value at the moment of release is
    // full.
    player->SetPosition(Vec3(0, 0, 9.2f));
    bar->SetCalculations(player, Vec3(0, 0, 10), 8.0f, 1.0f, &mine);
    world.Step(2);
    OrvGameBase::Events::InvokeEvent(EventName::TouchBegin, engine::Arg(0));
    EXPECT_FALSE(bar->tapTo->ActiveSelf());  // the first touch hides the prompt
    OrvGameBase::Events::InvokeEvent(EventName::TouchEnd, engine::Arg(0));
    world.Step(2);
    EXPECT_EQ(heard, 1.0f);
    EXPECT_TRUE(bar->decisionSet);
    // A value of 1 falls in the upper band, so child 1 shows that the wired call reached the bar
    // with the right number.
    EXPECT_TRUE(Child(1)->ActiveSelf());
    EXPECT_FALSE(bar->barTask.IsRunning());

    // A wired method that does not exist is reported once, naming it.
    meter->onUpdateEvent.calls.push_back({Ref<engine::Component>(bar), "NoSuchMethod"});
    // Several frames are stepped so that a report repeated on each update would push the count
    // above one.
    world.Step(3);
    int reports = 0;
    for (const auto& line : world.Log().Lines())
        reports += line.find("NoSuchMethod") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

}  // namespace
