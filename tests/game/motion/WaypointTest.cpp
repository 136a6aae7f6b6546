/*
 * Calls a waypoint's CallEvent directly, without a follower, and checks what it sets off. The
 * first test looks at the other effects from inside the raised event to prove the order, and the
 * second shows that an unset waypoint still raises its default event and tolerates a missing bar.
 */
#include "game/motion/Waypoint.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "framework/Events.h"
#include "game/ui/CustomBar.h"
#include "tests/game/motion/MotionProbe.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::SceneObject;
using game::Waypoint;
using OrvGameBase::EventName;

TEST(Waypoint, ActionsRunInOrderEventThenSceneActionThenBarStop) {
    testsupport::TestWorld world;
    motiontest::CallCounter::Register();
    auto* counter = world.Create("Counter")->AddComponent<motiontest::CallCounter>();
    auto* bar = world.Create("Bar")->AddComponent<game::CustomBar>();
    world.Step();
    ASSERT_EQ(game::CustomBar::Instance, bar);
    auto* point = world.Create("Point")->AddComponent<Waypoint>();
    point->callEvent = EventName::ProgressCompleted;
    point->eventParam = 4;
    point->sceneEvent = counter->Action();
    point->stopCustomBar = true;
    // When the bus event is raised, neither the action nor the bar stop has run yet.
    int hitsAtEvent = -1;
    // Both starting values are the wrong answers, so the checks below fail if the observer never
    // runs.
    bool barStoppedAtEvent = true;
    OrvGameBase::Events::SetRaiseObserver([&](EventName n, const engine::Arg& a) {
        if (n != EventName::ProgressCompleted) return;
        EXPECT_EQ(a.As<int>(), 4);
        hitsAtEvent = counter->hits;
        barStoppedAtEvent = bar->stopOnZero;
    });
    point->CallEvent();
    // The observer captures locals by reference and must be removed before they go out of scope.
    OrvGameBase::Events::SetRaiseObserver(nullptr);
    EXPECT_EQ(hitsAtEvent, 0);
    EXPECT_FALSE(barStoppedAtEvent);
    EXPECT_EQ(counter->hits, 1);
    EXPECT_TRUE(bar->stopOnZero);
}

TEST(Waypoint, WithoutABarOrActionsOnlyTheEventIsRaised) {
    testsupport::TestWorld world;
    auto* point = world.Create("Point")->AddComponent<Waypoint>();
    world.Step();
    point->stopCustomBar = true;
    // Created after the step, so events raised during start-up are not among its entries.
    testsupport::EventRecorder events;
    point->CallEvent();  // Undefined is raised too
    ASSERT_EQ(events.Entries().size(), 1u);
    EXPECT_EQ(events.Entries()[0].name, EventName::Undefined);
    EXPECT_EQ(events.Entries()[0].arg.As<int>(), 0);
}

}  // namespace
