// The level badge over a mask: MaskLevelBG (colour, hiding) and MaskLevelText (label).
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "framework/Events.h"
#include "game/course/MaskLevelBG.h"
#include "game/course/MaskLevelText.h"
#include "game/mask/Collectable.h"
#include "tests/game/course/CourseMasks.h"
#include "tests/support/TestWorld.h"

namespace {

using coursetest::Level;
using coursetest::MakeMask;
using engine::Rgba;
using engine::SceneObject;
using engine::Vec3;

// The two colours share no lit channel, so a badge with the wrong one cannot pass an exact
// comparison.
const Rgba kHigher{1, 0, 0, 1};
const Rgba kLower{0, 1, 0, 1};

// Plain pointers into one badge's objects; the world owns them. The label sits on a child of root,
// while the image and the canvas group are on root itself.
struct Badge {
    SceneObject* root = nullptr;
    engine::Image* image = nullptr;
    engine::TextLabel* label = nullptr;
};

// Three masks at levels 3 (runner), 5 (high) and 2 (low), each with a badge. The badges are stored
// in that order, so index 0 is the runner's, 1 the higher mask's and 2 the lower one's.
class LevelBadge : public ::testing::Test {
protected:
    LevelBadge() {
        coursetest::ResetCourseStatics(world);
        runner = MakeMask(
            world,
            {.name = "runner", .tag = "Player", .level = 3, .isPlayer = true, .merge = false});
        high = MakeMask(world,
                        {.name = "high", .level = 5, .merge = false, .position = Vec3(-5, 0, 0)});
        low =
            MakeMask(world, {.name = "low", .level = 2, .merge = false, .position = Vec3(5, 0, 0)});
        for (SceneObject* m : {runner, high, low})
            badges.push_back(MakeBadge(m));
        world.Step(2);
    }
    // Background and label get the same AutoIndex reference, which ties both to one mask. The
    // badge is a child of that mask.
    Badge MakeBadge(SceneObject* mask) {
        Badge b;
        b.root = world.Create("badge", mask);
        b.image = b.root->AddComponent<engine::Image>();
        b.root->AddComponent<engine::CanvasGroup>();
        auto* bg = b.root->AddComponent<game::MaskLevelBG>();
        bg->higherColor = kHigher;
        bg->lowerColor = kLower;
        bg->autoIndexer = engine::Ref(mask->GetComponent<game::AutoIndex>());
        SceneObject* text = world.Create("label", b.root);
        b.label = text->AddComponent<engine::TextLabel>();
        text->AddComponent<game::MaskLevelText>()->autoIndexer = bg->autoIndexer;
        return b;
    }
    // Each piece names its receiver through colliderAutoIndex, and the event carries the piece,
    // not the mask. One piece is worth one level here: three given to the runner take it from 3 to
    // 6.
    void Give(SceneObject* mask, int pieces) {
        for (int i = 0; i < pieces; ++i) {
            auto* c = world.Create("piece")->AddComponent<game::Collectable>();
            c->collectableType = game::CollectableType::Eyes;
            c->colliderAutoIndex = coursetest::Index(mask);
            OrvGameBase::Events::InvokeEvent(OrvGameBase::EventName::AddCollactableToStack,
                                             engine::Arg(c));
        }
    }

    testsupport::TestWorld world;
    SceneObject* runner = nullptr;
    SceneObject* high = nullptr;
    SceneObject* low = nullptr;
    std::vector<Badge> badges;
};

TEST_F(LevelBadge, ShowsEachMasksLevelColouredAgainstTheRunners) {
    const std::string texts[] = {"LEVEL 3", "LEVEL 5", "LEVEL 2"};
    // Higher means strictly above the runner: 5 > 3 takes the higher colour, while 2 and the
    // runner's own 3 take the lower one.
    const Rgba colours[] = {kLower, kHigher, kLower};  // the runner's own is always lower
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(badges[i].label->text, texts[i]);
        EXPECT_EQ(badges[i].image->color, colours[i]);
    }
}

TEST_F(LevelBadge, EveryBadgeFollowsTheRunnersLevel) {
    Give(runner, 3);  // 6: now above the mask at 5
    EXPECT_EQ(badges[0].label->text, "LEVEL 6");
    EXPECT_EQ(badges[1].label->text, "LEVEL 5");
    // The mask at 5 changes colour although its own level did not move, so a badge must also react
    // to changes of the runner's level.
    for (const Badge& b : badges)
        EXPECT_EQ(b.image->color, kLower);
    Level(runner).LevelDown(5);  // 1: the mask at 2 is above it now
    EXPECT_EQ(badges[0].label->text, "LEVEL 1");
    EXPECT_EQ(badges[0].image->color, kLower);
    EXPECT_EQ(badges[1].image->color, kHigher);
    EXPECT_EQ(badges[2].image->color, kHigher);
}

TEST_F(LevelBadge, LabelPulsesAndSettlesAtItsSize) {
    Give(low, 1);
    EXPECT_EQ(badges[2].label->text, "LEVEL 3");
    // Six steps are 0.1 s, in the middle of the pulse. After 20 more the scale must be exactly one
    // again, so that repeated pulses cannot let the size drift.
    world.Step(6);
    EXPECT_GT(badges[2].label->Owner()->LocalScale().x, 1.01f);
    world.Step(20);
    EXPECT_EQ(badges[2].label->Owner()->LocalScale(), Vec3(1.0f));
    // The other mask's label is checked too: a level change must pulse its own label and no other.
    EXPECT_EQ(badges[1].label->Owner()->LocalScale(), Vec3(1.0f));
}

TEST_F(LevelBadge, BadgeOfAMaskAtZeroFadesAndGoes) {
    // 5 - 5 = 0. After 12 steps (0.2 s) the fade is still waiting; after 30 (0.5 s) it has
    // finished and the badge object has been switched off.
    Level(high).LevelDown(5);
    EXPECT_EQ(badges[1].label->text, "LEVEL 0");
    auto* group = badges[1].root->GetComponent<engine::CanvasGroup>();
    world.Step(12);  // the fade waits 0.25 s
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(badges[1].root->ActiveSelf());
    world.Step(18);
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(badges[1].root->ActiveSelf());
    EXPECT_TRUE(badges[0].root->ActiveSelf());
    EXPECT_TRUE(badges[2].root->ActiveSelf());
}

// A mask taken into the runner's column puts its badge away (pieces given to other masks, or
// another mask joining, leave it alone) and shows it again when it falls out of the column.
TEST_F(LevelBadge, BadgeStepsAsideWhileItsMaskRidesInTheColumn) {
    auto* collectable = low->AddComponent<game::Collectable>();
    collectable->collectableType = game::CollectableType::Mask;
    auto* otherMask = high->AddComponent<game::Collectable>();
    otherMask->collectableType = game::CollectableType::Mask;
    auto* group = badges[2].root->GetComponent<engine::CanvasGroup>();
    const auto raise = [](OrvGameBase::EventName name, game::Collectable* c) {
        OrvGameBase::Events::InvokeEvent(name, engine::Arg(static_cast<engine::Component*>(c)));
    };
    // First the cases that must leave the low mask's badge alone: another mask joins the column,
    // and the low mask is given a piece that is not a mask.
    raise(OrvGameBase::EventName::AddCollactableToStack, otherMask);
    Give(low, 1);
    world.Step(20);
    EXPECT_EQ(group->alpha, 1.0f);
    // Now the badge's own mask joins, and 20 steps (a third of a second) are enough for the fade
    // out.
    raise(OrvGameBase::EventName::AddCollactableToStack, collectable);
    world.Step(20);
    EXPECT_EQ(group->alpha, 0.0f);
    // The other mask's badge has been hidden since it joined. The runner never joins as a
    // collectable, so its badge stays visible.
    EXPECT_EQ(badges[1].root->GetComponent<engine::CanvasGroup>()->alpha, 0.0f);
    EXPECT_EQ(badges[0].root->GetComponent<engine::CanvasGroup>()->alpha, 1.0f);
    // Unlike the fade at level zero, this one has to be reversible: the badge must come back to
    // full alpha and be active.
    raise(OrvGameBase::EventName::RemoveCollectableFromStack, collectable);
    world.Step(20);
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(badges[2].root->ActiveSelf());
}

TEST_F(LevelBadge, LabelWithoutItsMaskFollowsNone) {
    // The test proves something only if the runner is mask 0. An unset reference read as index 0
    // would then pick up the runner's level, so the test stops here if the numbering differs.
    ASSERT_EQ(coursetest::Index(runner), 0);
    SceneObject* orphan = world.Create("orphan");
    auto* label = orphan->AddComponent<engine::TextLabel>();
    label->text = "?";
    orphan->AddComponent<game::MaskLevelText>();
    // The step lets the label component start, which is when the unset field is reported in the
    // log.
    world.Step();
    EXPECT_TRUE(world.Log().Contains("field autoIndexer"));
    Level(runner).LevelUp(0);  // mask 0: the number an unset label would match
    EXPECT_EQ(label->text, "?");
}

}  // namespace
