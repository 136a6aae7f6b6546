/*
 * Exercises a pool of pop-up texts that announce item gains. A request is a static position
 * followed by an ItemCollectText event with an int; the controller takes the next text in the
 * pool, places it at the position plus its offset, and animates its alpha, scale and height.
 * Requests are ignored until the first TouchHold, so most tests raise that event right after Make.
 * The animation runs on game time, which the tests advance by stepping the world.
 */
#include "game/course/NewItemTextController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/Events.h"
#include "tests/support/TestWorld.h"

using engine::Vec3;
using game::NewItemTextController;
using OrvGameBase::EventName;
using OrvGameBase::Events;

namespace {

// A controller with a pool of texts, each with a transparent canvas group, at the origin.
class PopUps : public ::testing::Test {
protected:
    // The step at the end lets the controller start, so the pool has to be filled before it. The
    // offset lifts each pop-up by one unit.
    void Make(int poolSize) {
        controller = world.Create("Pop-ups")->AddComponent<NewItemTextController>();
        controller->offset = {0, 1, 0};
        for (int i = 0; i < poolSize; ++i) {
            engine::SceneObject* t = world.Create("Pop-up " + std::to_string(i));
            t->AddComponent<engine::CanvasGroup>()->alpha = 0.0f;
            texts.push_back(t);
            controller->texts.emplace_back(t);
        }
        world.Step();
    }
    // The event carries only the value, so the position must be written first.
    void Request(Vec3 at, int value) {
        NewItemTextController::Position = at;
        Events::InvokeEvent(EventName::ItemCollectText, engine::Arg(value));
    }
    static float Alpha(engine::SceneObject* t) {
        return t->GetComponent<engine::CanvasGroup>()->alpha;
    }

    testsupport::TestWorld world;
    NewItemTextController* controller = nullptr;
    std::vector<engine::SceneObject*> texts;
};

TEST_F(PopUps, NothingShowsBeforeTheFirstHold) {
    Make(3);
    Request({1, 2, 3}, 2);
    EXPECT_EQ(controller->index, 0);
    EXPECT_EQ(texts[0]->Position(), Vec3(0.0f));
    Events::InvokeEvent(EventName::TouchHold, engine::Arg());
    // The first hold is enough, and the controller stops listening after it. The second one must
    // do no harm.
    Events::InvokeEvent(EventName::TouchHold, engine::Arg());
    EXPECT_EQ(Events::ListenerCount(EventName::TouchHold), 0u);
    Request({1, 2, 3}, 2);
    EXPECT_EQ(controller->index, 1);
    // (1, 2, 3) plus the offset (0, 1, 0).
    EXPECT_EQ(texts[0]->Position(), Vec3(1, 3, 3));
}

TEST_F(PopUps, PopUpFadesInAndOutGrowsAndRises) {
    Make(3);
    Events::InvokeEvent(EventName::TouchHold, engine::Arg());
    Request({0, 2, 5}, 1);
    engine::SceneObject* t = texts[0];
    // The starting scale is 0.001, and the pop-up doubles it while rising.
    EXPECT_FLOAT_EQ(t->LocalScale().x, 0.001f);
    world.Step(9);  // 0.15 s: faded in, not yet risen
    EXPECT_GT(Alpha(t), 0.95f);
    EXPECT_NEAR(t->Position().y, 3.0f, 1e-4);
    world.Step(10);  // 0.32 s: faded out, grown, risen by 0.2
    EXPECT_LT(Alpha(t), 0.05f);
    EXPECT_NEAR(t->LocalScale().x, 0.002f, 1e-5);
    EXPECT_NEAR(t->Position().y, 3.2f, 1e-4);
}

TEST_F(PopUps, PoolIsUsedInTurnAndARunningTextIsRestartedAtTheNewPlace) {
    Make(3);
    Events::InvokeEvent(EventName::TouchHold, engine::Arg());
    // Three requests use up the pool of three and bring the index back to 0, so the fourth takes
    // the first text again and leaves the index at 1.
    for (int i = 0; i < 3; ++i)
        Request({static_cast<float>(i), 0, 0}, 1);
    world.Step(12);  // the first text is mid-rise
    Request({9, 0, 0}, 2);
    EXPECT_EQ(controller->index, 1);
    EXPECT_EQ(texts[0]->Position(), Vec3(9, 1, 0));
    EXPECT_FLOAT_EQ(texts[0]->LocalScale().x, 0.001f);
    world.Step(19);
    // The old rise was killed: it ends 0.2 above the new place, not the old one.
    EXPECT_NEAR(texts[0]->Position().y, 1.2f, 1e-4);
    EXPECT_EQ(texts[1]->Position().x, 1.0f);
}

// Two gains in quick succession: the newer word replaces the older one instead of showing
// over it, and the older one does not come back.
TEST_F(PopUps, ANewPopUpReplacesTheOneStillShowing) {
    Make(3);
    Events::InvokeEvent(EventName::TouchHold, engine::Arg());
    Request({0, 2, 5}, 1);
    world.Step(6);
    ASSERT_GT(Alpha(texts[0]), 0.5f);
    Request({0, 2, 6}, 1);
    // Five steps are under 0.1 s, so the older text must be cleared by the new request and not by
    // the end of its own fade.
    world.Step(5);
    EXPECT_EQ(Alpha(texts[0]), 0.0f);
    EXPECT_GT(Alpha(texts[1]), 0.5f);
    world.Step(20);
    EXPECT_EQ(Alpha(texts[0]), 0.0f);
    EXPECT_EQ(Alpha(texts[2]), 0.0f);  // never shown, never touched
}

TEST_F(PopUps, ZeroOrNegativeGainsAndOtherArgumentsShowNothing) {
    Make(2);
    Events::InvokeEvent(EventName::TouchHold, engine::Arg());
    Request({1, 1, 1}, 0);
    Request({1, 1, 1}, -3);
    // The position is moved off the origin first, so a text shown by mistake would be seen to
    // move.
    NewItemTextController::Position = {1, 1, 1};
    Events::InvokeEvent(EventName::ItemCollectText, engine::Arg(2.5f));
    Events::InvokeEvent(EventName::ItemCollectText, engine::Arg());
    EXPECT_EQ(controller->index, 0);
    EXPECT_EQ(texts[0]->Position(), Vec3(0.0f));
}

TEST_F(PopUps, EmptyPoolIsReportedOnceAndGainsAreIgnored) {
    Make(0);
    EXPECT_TRUE(world.Log().Contains("field texts: the pool is empty"));
    Events::InvokeEvent(EventName::TouchHold, engine::Arg());
    Request({1, 1, 1}, 2);
    // An empty pool has no next index to wrap to, so the request must stop before the index
    // advances.
    EXPECT_EQ(controller->index, 0);
}

TEST_F(PopUps, DestroyedPoolEntryLosesItsTurnOnly) {
    Make(2);
    Events::InvokeEvent(EventName::TouchHold, engine::Arg());
    world.Rt().DestroyNow(texts[0]);
    // This request falls to the destroyed entry and is lost; the next one goes to the second text
    // as usual.
    Request({1, 0, 0}, 1);
    Request({2, 0, 0}, 1);
    EXPECT_EQ(texts[1]->Position(), Vec3(2, 1, 0));
}

}  // namespace
