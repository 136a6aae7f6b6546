/*
 * Checks how a mask's level starts, rises with collected pieces, falls, and is announced to the
 * rest of the game. Pieces arrive through the AddCollactableToStack event and are matched to a
 * mask by index, while direct LevelUp and LevelDown calls test the limits. Results are read both
 * from the mask's currentLevel and from the recorded events, whose argument is the new level. The
 * static PlayerLevel follows the runner's mask alone, and the static AutoIndex names the mask that
 * announced last, so the fixture resets the course statics before it builds its two masks.
 */
#include "game/course/MaskLevelController.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "framework/Events.h"
#include "game/mask/Collectable.h"
#include "tests/game/course/CourseMasks.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/TestWorld.h"

namespace {

using coursetest::Level;
using coursetest::MakeMask;
using engine::Arg;
using game::CollectableType;
using game::MaskLevelController;
using OrvGameBase::EventName;
using OrvGameBase::Events;

class MaskLevel : public ::testing::Test {
protected:
    MaskLevel() {
        coursetest::ResetCourseStatics(world);
        player = MakeMask(world, {.name = "runner", .tag = "Player", .level = 3, .isPlayer = true});
        other = MakeMask(world, {.name = "other", .level = 2, .position = engine::Vec3(10, 0, 0)});
        // The starting announcements go out during these frames, before a test creates its
        // recorder, so they do not appear in its counts.
        world.Step(2);
    }
    // Sends a piece to the mask `to` by copying that mask's index into the piece. The event
    // reaches all listeners, and the index decides which mask reacts.
    void Announce(CollectableType type, engine::SceneObject* to) {
        auto* c = world.Create("piece")->AddComponent<game::Collectable>();
        c->collectableType = type;
        c->colliderAutoIndex = coursetest::Index(to);
        Events::InvokeEvent(EventName::AddCollactableToStack, Arg(c));
    }
    static std::vector<int> Levels(const testsupport::EventRecorder& events, EventName name) {
        std::vector<int> out;
        // An argument that is not an int becomes -999, which no level can equal, so a wrongly
        // typed event fails the comparison and is not dropped unseen.
        for (const Arg& a : events.ArgsOf(name))
            out.push_back(a.As<int>().value_or(-999));
        return out;
    }

    testsupport::TestWorld world;
    engine::SceneObject* player = nullptr;
    engine::SceneObject* other = nullptr;
};

TEST_F(MaskLevel, AnnouncesTheStartingLevelsAfterTheFirstFrame) {
    coursetest::ResetCourseStatics(world);
    testsupport::EventRecorder events;
    auto* late = MakeMask(world, {.name = "late", .tag = "Player", .level = 4, .isPlayer = true});
    // Creating the mask announces nothing yet; the event belongs to its first frame.
    EXPECT_EQ(events.Count(EventName::LevelUp), 0);
    world.Step();
    EXPECT_EQ(Levels(events, EventName::LevelUp), std::vector<int>{4});
    EXPECT_EQ(MaskLevelController::PlayerLevel, 4);
    EXPECT_EQ(MaskLevelController::AutoIndex, coursetest::Index(late));
}

TEST_F(MaskLevel, FacePiecesAddOnePointAndOtherPiecesNone) {
    using T = CollectableType;
    struct Case {
        T type;
        int points;
    };
    const Case cases[] = {{T::Eyes, 1},     {T::Mouth, 1},  {T::Nose, 1},     {T::Eyebrows, 1},
                          {T::Hair, 1},     {T::Beard, 1},  {T::Ears, 1},     {T::Earings, 1},
                          {T::Glasses, 1},  {T::Hat, 1},    {T::Piercing, 1}, {T::Bandana, 1},
                          {T::Choker, 1},   {T::Dollar, 0}, {T::Lipstick, 0}, {T::Mask, 0},
                          {T::Undefined, 0}};
    // The same mask takes all the pieces, so its level carries over from case to case: the
    // thirteen one-point pieces bring it from 2 to 15. That is why `before` is read afresh and a
    // new recorder is made for each case.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        const int before = Level(other).currentLevel;
        testsupport::EventRecorder events;
        Announce(c.type, other);
        EXPECT_EQ(Level(other).currentLevel, before + c.points);
        // A 0-point piece still re-announces the unchanged level, for the other mask only.
        EXPECT_EQ(Levels(events, EventName::LevelUp), std::vector<int>{before + c.points});
        EXPECT_EQ(MaskLevelController::AutoIndex, coursetest::Index(other));
        EXPECT_EQ(MaskLevelController::PlayerLevel, 3);
    }
    EXPECT_EQ(Level(player).currentLevel, 3);
}

TEST_F(MaskLevel, PiecesForAnotherMaskOrOtherArgumentsAreIgnored) {
    testsupport::EventRecorder events;
    Announce(CollectableType::Eyes, player);
    // None of these arguments holds a Collectable: one is empty, one a number, one a string. The
    // handler has to pass over them without changing a level or announcing one.
    for (const Arg& a : {Arg(), Arg(3), Arg("Eyes")})
        Events::InvokeEvent(EventName::AddCollactableToStack, a);
    EXPECT_EQ(Level(other).currentLevel, 2);
    EXPECT_EQ(Level(player).currentLevel, 4);
    EXPECT_EQ(MaskLevelController::PlayerLevel, 4);
    // The single LevelUp comes from the runner's own piece, which shows that the other mask stayed
    // silent about it.
    EXPECT_EQ(events.Count(EventName::LevelUp), 1);
}

TEST_F(MaskLevel, RunnersLevelAtZeroFailsEachTimeAnotherMaskNever) {
    testsupport::EventRecorder events;
    // 2 - 5 stops at 0 and does not go negative. Reaching 0 fails the level for the runner's mask
    // alone.
    Level(other).LevelDown(5);
    Level(other).LevelDown(1);
    EXPECT_EQ(Level(other).currentLevel, 0);
    EXPECT_EQ(events.Count(EventName::LevelFail), 0);

    Level(player).LevelDown(1);
    EXPECT_EQ(events.Count(EventName::LevelFail), 0);
    // From 2 the level drops to 0. This call and the two after it, even the one that takes off 0,
    // end at zero, and each raises its own LevelFail, which makes three.
    Level(player).LevelDown(INT_MAX);
    Level(player).LevelDown(1);
    Level(player).LevelDown(0);
    EXPECT_EQ(Level(player).currentLevel, 0);
    EXPECT_EQ(MaskLevelController::PlayerLevel, 0);
    EXPECT_EQ(events.Count(EventName::LevelFail), 3);
    // The first two zeros belong to the other mask. Then the runner gives 2 (3 - 1), followed by
    // its three calls that end at 0.
    EXPECT_EQ(Levels(events, EventName::LevelDown), (std::vector<int>{0, 0, 2, 0, 0, 0}));
}

TEST_F(MaskLevel, PiecesAnnouncedBeforeItStartedCount) {
    // A mask dressed when it is created announces its pieces before its first frame.
    auto* dressed = MakeMask(world, {.name = "dressed", .position = engine::Vec3(-10, 0, 0)});
    // No frame has run since the mask was created, so these pieces are handled before its start.
    // Two points bring it to 3 from a default level of 1.
    Announce(CollectableType::Hat, dressed);
    Announce(CollectableType::Eyes, dressed);
    EXPECT_EQ(Level(dressed).currentLevel, 3);
    // Created after the pieces, the recorder catches just the starting announcement, which must
    // carry the level with the pieces included.
    testsupport::EventRecorder events;
    world.Step();
    EXPECT_EQ(Levels(events, EventName::LevelUp), std::vector<int>{3});
}

TEST_F(MaskLevel, LevelStaysWithinItsRange) {
    // 2 + INT_MAX does not fit in an int, so the sum has to be held at INT_MAX and not wrap round
    // to a negative level.
    Level(other).LevelUp(INT_MAX);
    EXPECT_EQ(Level(other).currentLevel, INT_MAX);
    // A negative amount is accepted and lowers the level by 5.
    Level(other).LevelUp(-5);
    EXPECT_EQ(Level(other).currentLevel, INT_MAX - 5);
    // (INT_MAX - 5) - INT_MAX would be -5, and the lower limit turns that into 0.
    Level(other).LevelDown(INT_MAX);
    EXPECT_EQ(Level(other).currentLevel, 0);
}

}  // namespace
