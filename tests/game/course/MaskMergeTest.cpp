/*
 * Checks what happens when the runner's mask runs into another mask: who wins, how both levels
 * change, and how the loser is pushed, melted or held. MergeWorld sets up one meeting through
 * Meet, which places the two masks, lets them start and then moves the runner into contact so that
 * the physics triggers the merge. Timed tests step on from there and check the state at chosen
 * frames. ExtraForwardMultiplier is static, 0 while a beaten runner is held and 1 when it runs, so
 * it has to be restored after each world.
 */
#include "game/course/MaskMerge.h"

#include <gtest/gtest.h>

#include "engine/platform/Haptics.h"
#include "game/mask/MaskAnimator.h"
#include "tests/game/course/CourseMasks.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/TestWorld.h"

namespace {

using coursetest::Level;
using coursetest::MakeMask;
using engine::SceneObject;
using engine::Vec3;
using OrvGameBase::EventName;

// A runner's mask that runs into another mask, in a world of their own.
class MergeWorld {
public:
    // A lost meeting holds every runner: leave none held for the tests after.
    ~MergeWorld() { game::PlayerController::ExtraForwardMultiplier = 1.0f; }
    MergeWorld() {
        coursetest::ResetCourseStatics(world);
        haptics = &engine::Haptics::Install(world.Rt().GetPlatform());
        haptics->SetEnabled(true);
    }
    // The runner starts at z = 0, clear of the other mask at z = 4. It is moved to 3.5 only after
    // both have started, so the contact happens with their levels in place. Call this once per
    // MergeWorld: a second call would add another pair of masks beside the first.
    void Meet(int p, int o, const char* tag = "Collectable", bool merge = true) {
        runner = MakeMask(world, {.name = "runner", .tag = "Player", .level = p, .isPlayer = true});
        other = MakeMask(
            world,
            {.name = "other", .tag = tag, .level = o, .merge = merge, .position = Vec3(0, 0, 4)});
        world.Step(2);
        runner->SetPosition(Vec3(0, 0, 3.5f));
        // Two frames hold at least one physics step.
        world.Step(2);
    }

    testsupport::TestWorld world;
    engine::Haptics* haptics = nullptr;
    SceneObject* runner = nullptr;
    SceneObject* other = nullptr;
};

// Each TEST_F gets one MergeWorld by inheritance. The table tests use plain TEST and build a new
// one per case, so that no case inherits levels or a held runner from the one before.
class Merge : public ::testing::Test, public MergeWorld {};

TEST(MergeRule, HigherLevelWins) {
    struct Case {
        int p, o;
        int runnerAfter, otherAfter;
        bool runnerWins;
        int fails;
    };
    // A winning runner adds the beaten level to its own, 5 + 3 = 8, and the other mask drops to 0.
    // When the runner loses, both masks lose the same amount: 2 for 3 against 5, 3 for 3 against
    // 20, and 10 for 12 against 30. A fail is counted where the runner ends at 0.
    const Case cases[] = {
        {5, 3, 8, 0, true, 0},     {4, 4, 8, 0, true, 0},  // a tie goes to the runner
        {3, 5, 1, 3, false, 0},    {3, 20, 0, 17, false, 1}, {2, 4, 0, 2, false, 1},
        {12, 30, 2, 20, false, 0},  // above 10 one meeting cannot fail the level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "p " << c.p << " o " << c.o);
        MergeWorld w;
        // The names refer to the members of `w` and are not copies, so `runner` and `other`, still
        // null here, show the masks once Meet has created them. The binding needs exactly as many
        // names as MergeWorld has data members, so a new member there means a change here.
        auto& [world, haptics, runner, other] = w;
        testsupport::EventRecorder events;
        const int heavy = 0, rigid = 0;
        w.Meet(c.p, c.o);
        EXPECT_EQ(Level(runner).currentLevel, c.runnerAfter);
        EXPECT_EQ(Level(other).currentLevel, c.otherAfter);
        EXPECT_EQ(game::MaskLevelController::PlayerLevel, c.runnerAfter);
        EXPECT_EQ(events.Count(EventName::LevelFail), c.fails);
        // The number of knock-offs is the same whichever side loses; the index checked next tells
        // whose pieces they are.
        EXPECT_EQ(events.Count(EventName::RemoveMaskParts), game::MaskMerge::kKnockOffs);
        // The pieces are knocked off the mask that lost.
        EXPECT_EQ(game::OrvEventTrigger::TriggerAutoIndex,
                  coursetest::Index(c.runnerWins ? other : runner));
        EXPECT_EQ(other->GetComponent<game::MaskMerge>()->isDestroyed, c.runnerWins);
        EXPECT_EQ(haptics->Count(engine::HapticPattern::HeavyImpact),
                  heavy + (c.runnerWins ? 1 : 0));
        EXPECT_EQ(haptics->Count(engine::HapticPattern::RigidImpact),
                  rigid + (c.runnerWins ? 0 : 1));
        // Losing stops the runner at once, while a win leaves its speed alone.
        EXPECT_EQ(game::PlayerController::ExtraForwardMultiplier, c.runnerWins ? 1.0f : 0.0f);
    }
}

TEST_F(Merge, LosingRunnerIsPushedBackAndRunsAgain) {
    Meet(3, 5);
    const float hitAt = 3.5f;  // where the runner met the other mask
    EXPECT_FALSE(runner->GetComponent<game::MaskAnimator>()->hitBlend);
    // Half a second after the meeting the push is still under way and the runner is held.
    world.Step(30);
    EXPECT_EQ(game::PlayerController::ExtraForwardMultiplier, 0.0f);
    world.Step(20);
    // The push carries the runner back 2 units, from 3.5 to 1.5, and its end sets the multiplier
    // to 1 again.
    EXPECT_NEAR(runner->Position().z, hitAt - 2.0f, 1e-3f);
    EXPECT_EQ(game::PlayerController::ExtraForwardMultiplier, 1.0f);
    // The winner only pulses.
    EXPECT_TRUE(other->ActiveSelf());
    EXPECT_EQ(other->LocalScale(), Vec3(1.0f));
}

TEST_F(Merge, SecondLossDuringThePushHoldsTheRunnerUntilItsOwnPushEnds) {
    Meet(12, 14);
    world.Step(20);
    // Starts a second push about 20 frames into the first, without the need for another meeting.
    runner->GetComponent<game::MaskMerge>()->JustBackUp();
    world.Step(40);  // past the end of the first push
    // The first push has ended by now, but the second is only 40 frames old. If the end of the
    // first released the runner, the multiplier would already be 1.
    EXPECT_EQ(game::PlayerController::ExtraForwardMultiplier, 0.0f);
    world.Step(8);
    EXPECT_EQ(game::PlayerController::ExtraForwardMultiplier, 1.0f);
}

TEST_F(Merge, BeatenMaskIsPushedOnMeltsFallsAndGoes) {
    Meet(5, 3);
    auto* display = other->GetComponent<game::MaskAnimator>();
    auto* body = other->GetComponent<engine::RigidBody>();
    // The collider goes off as soon as the mask is beaten, so it takes no part in further contacts
    // while it is pushed and melts.
    EXPECT_FALSE(other->GetComponent<engine::BoxCollider>()->Enabled());
    EXPECT_FALSE(display->hitBlend);
    world.Step(24);  // the push on takes 0.4 s
    // It started at z = 4 and is pushed 2.5 units forward.
    EXPECT_NEAR(other->Position().z, 6.5f, 1e-3f);
    EXPECT_TRUE(display->Enabled());
    // Melting runs until 1.25 per second adds up to 1, about 0.8 s.
    world.Step(44);
    // 1 / 1.25 is 0.8 s, or 48 frames, so after 44 the melt is not quite done: the display is
    // still on and the body does not fall yet.
    EXPECT_TRUE(display->Enabled());
    EXPECT_TRUE(body->IsKinematic());
    world.Step(6);
    EXPECT_FALSE(display->Enabled());
    // The fall begins when the melt ends: the body stops being kinematic, and gravity takes over.
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_TRUE(body->UseGravity());
    EXPECT_TRUE(other->ActiveSelf());
    // The mask falls for about half a second and is then switched off.
    world.Step(31);
    EXPECT_FALSE(other->ActiveSelf());
}

TEST_F(Merge, SecondMeltRequestChangesNothing) {
    Meet(5, 3);
    // Created after the meeting, so the knock-offs of the first melt are not counted and any event
    // seen must come from the repeated call.
    testsupport::EventRecorder events;
    other->GetComponent<game::MaskMerge>()->MeltAndDestroy();
    EXPECT_EQ(events.Count(EventName::RemoveMaskParts), 0);
    world.Step(24);
    // One push ends at 6.5; a second one would have carried the mask further or ended it
    // elsewhere.
    EXPECT_NEAR(other->Position().z, 6.5f, 1e-3f);
}

TEST(MergeRule, OnlyAMaskWithLevelAndMergeIsMet) {
    struct Case {
        const char* tag;
        bool merge;
    };
    // The first two cases have a merge component but the wrong tag, and the third has the right
    // tag but no merge component. A real meeting of 3 and 5 would leave 1 and 3, so unchanged
    // levels show that none took place.
    for (const Case& c :
         {Case{"Player", true}, Case{"Untagged", true}, Case{"Collectable", false}}) {
        SCOPED_TRACE(c.tag);
        MergeWorld w;
        testsupport::EventRecorder events;
        w.Meet(3, 5, c.tag, c.merge);
        EXPECT_EQ(Level(w.runner).currentLevel, 3);
        EXPECT_EQ(Level(w.other).currentLevel, 5);
        EXPECT_EQ(events.Count(EventName::RemoveMaskParts), 0);
    }
}

}  // namespace
