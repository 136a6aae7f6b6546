/*
 * Exercises CollectableSelector, which shows one object out of a grid of variants and colours when
 * a picked-up piece is announced. A test raises AddCollactableToStack with a Collectable; the
 * selector compares the piece's carrier number and type with its own, takes the variant from the
 * piece's index and the slot from its colour, hides the former object and shows the new one.
 * SelectorRig builds a numbered mask with a 2 by 2 grid, and Shown reads the result back as four
 * flags. The carrier numbers come from the static AutoIndex::Count, so it is set before the
 * objects are built.
 */
#include "game/mask/CollectableSelector.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/Events.h"
#include "game/mask/AutoIndex.h"
#include "game/mask/Collectable.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using game::Collectable;
using game::CollectableColor;
using game::CollectableSelector;
using game::CollectableType;
using OrvGameBase::EventName;

namespace {

// A glasses selector under a numbered mask: two variants with two colours each; variant 1
// hides the mask's "Brows" while shown.
struct SelectorRig {
    // The counter is set to 3 first because the mask's AutoIndex takes its number from it. The
    // holder stays inactive while the type and the sets are filled in, so the selector is fully
    // configured by the time it is activated and stepped.
    SelectorRig() {
        game::AutoIndex::Count = 3;
        mask = world.Create("Mask");
        mask->AddComponent<game::AutoIndex>();
        brows = world.Create("Brows", mask);
        SceneObject* holder = world.Create("GlassesSelector", mask);
        holder->SetActive(false);
        selector = holder->AddComponent<CollectableSelector>();
        selector->collectableType = CollectableType::Glasses;
        for (int v = 0; v < 2; ++v) {
            CollectableSelector::Hair set;
            for (int c = 0; c < 2; ++c) {
                SceneObject* o =
                    world.Create("glasses" + std::to_string(v) + std::to_string(c), holder);
                o->SetActive(false);
                objects[v][c] = o;
                set.collectables.emplace_back(o);
            }
            if (v == 1) set.disableObjects.emplace_back(brows);
            selector->collectableSets.push_back(set);
        }
        // This parent stays inactive, so the pieces made under it serve as plain data for the
        // event and do not run as live pick-ups.
        pieces = world.Create("Pieces");
        pieces->SetActive(false);
        holder->SetActive(true);
        world.Step();
    }

    Collectable* Piece(int index, CollectableColor color,
                       CollectableType type = CollectableType::Glasses) {
        auto* c = world.Create("piece", pieces)->AddComponent<Collectable>();
        c->collectableType = type;
        c->index = index;
        c->collectableColor = color;
        // Matches the mask's number; a piece with another carrier number is ignored by this
        // selector.
        c->colliderAutoIndex = 3;
        return c;
    }
    void Pick(Collectable* c) {
        OrvGameBase::Events::InvokeEvent(EventName::AddCollactableToStack,
                                         Arg(static_cast<Component*>(c)));
    }
    // Which of the four objects are shown, variant-major.
    std::vector<bool> Shown() const {
        std::vector<bool> out;
        for (auto& v : objects)
            for (auto* o : v)
                out.push_back(o->ActiveSelf());
        return out;
    }

    testsupport::TestWorld world;
    SceneObject* mask = nullptr;
    SceneObject* brows = nullptr;
    SceneObject* pieces = nullptr;
    SceneObject* objects[2][2] = {};
    CollectableSelector* selector = nullptr;
};

}  // namespace

TEST(CollectableSelector, TakesItsNumberFromTheNearestNumberedAncestor) {
    SelectorRig rig;
    // The holder has no AutoIndex of its own, so the 3 must come from its parent, the mask.
    EXPECT_EQ(rig.selector->selfIndex, 3);
}

TEST(CollectableSelector, ShowsOneObjectAndANewPieceReplacesIt) {
    SelectorRig rig;
    // Black has the value 1 and Red 0, so this asks for objects[0][1], the second flag.
    rig.Pick(rig.Piece(0, CollectableColor::Black));
    EXPECT_EQ(rig.Shown(), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(rig.selector->lastCollected.Get(), rig.objects[0][1]);
    EXPECT_EQ(rig.selector->lastSelectedIndex, 0);
    EXPECT_EQ(rig.selector->lastColorIndex, 1);

    rig.Pick(rig.Piece(1, CollectableColor::Red));
    EXPECT_EQ(rig.Shown(), (std::vector<bool>{false, false, true, false}));
    EXPECT_FALSE(rig.brows->ActiveSelf()) << "variant 1 hides the brows";

    // Back to variant 0: the brows come back.
    rig.Pick(rig.Piece(0, CollectableColor::Red));
    EXPECT_EQ(rig.Shown(), (std::vector<bool>{true, false, false, false}));
    EXPECT_TRUE(rig.brows->ActiveSelf());
}

TEST(CollectableSelector, RecolourKeepsTheVariantAndNeedsOneShown) {
    SelectorRig rig;
    // An index of -1 means "change the colour only". Without a variant on show there is nothing to
    // apply it to, and the recorded index stays -1.
    rig.Pick(rig.Piece(-1, CollectableColor::Black));
    EXPECT_EQ(rig.Shown(), (std::vector<bool>(4, false))) << "nothing to recolour yet";
    EXPECT_EQ(rig.selector->lastSelectedIndex, -1);

    rig.Pick(rig.Piece(1, CollectableColor::Red));
    rig.Pick(rig.Piece(-1, CollectableColor::Black));
    // Variant 1 is kept and the colour changes from 0 to 1, which gives 1 * 2 + 1 = 3, the last
    // flag.
    EXPECT_EQ(rig.Shown(), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(rig.selector->lastSelectedIndex, 1);
    EXPECT_FALSE(rig.brows->ActiveSelf());
}

TEST(CollectableSelector, AColourTheSetLacksIsDrawnAndWrittenBack) {
    SelectorRig rig;
    auto* piece = rig.Piece(0, CollectableColor::Brown);  // 5, the set has 2
    rig.Pick(piece);
    // Read after the pick because the selector replaces the piece's colour with the slot it drew.
    // The draw is random, so either slot passes, but the piece and the shown object must agree.
    const int drawn = static_cast<int>(piece->collectableColor);
    ASSERT_TRUE(drawn == 0 || drawn == 1) << drawn;
    EXPECT_TRUE(rig.objects[0][drawn]->ActiveSelf());
    EXPECT_FALSE(rig.objects[0][1 - drawn]->ActiveSelf());
    EXPECT_EQ(rig.selector->lastColorIndex, 5) << "records the colour as it came";
}

TEST(CollectableSelector, AnEmptyColourSlotHidesAllAndKeepsTheVariant) {
    SelectorRig rig;
    rig.Pick(rig.Piece(0, CollectableColor::Red));
    // The set still has two slots, but the first now refers to nothing. That differs from an empty
    // list, which is reported as bad data.
    rig.selector->collectableSets[1].collectables[0].Reset();
    rig.Pick(rig.Piece(1, CollectableColor::Red));
    EXPECT_EQ(rig.Shown(), (std::vector<bool>(4, false)));
    // The old object is hidden, yet the recorded variant remains 0 because the failed pick showed
    // nothing of variant 1.
    EXPECT_EQ(rig.selector->lastSelectedIndex, 0);
}

TEST(CollectableSelector, IgnoresOtherCarriersAndOtherTypes) {
    SelectorRig rig;
    auto* other = rig.Piece(0, CollectableColor::Red);
    other->colliderAutoIndex = 4;
    rig.Pick(other);
    rig.Pick(rig.Piece(0, CollectableColor::Red, CollectableType::Hat));
    // The payload is a plain number and not a component, so the listener has to cope with an
    // argument that yields no Collectable.
    OrvGameBase::Events::InvokeEvent(EventName::AddCollactableToStack, Arg(3));
    EXPECT_EQ(rig.Shown(), (std::vector<bool>(4, false)));
    EXPECT_EQ(rig.selector->lastSelectedIndex, -1);
}

TEST(CollectableSelector, BadSetDataIsReportedWithoutShowingAnything) {
    struct Case {
        int index;
        bool emptySet;
        const char* message;
    };
    const Case cases[] = {{2, false, "piece index 2 has no entry in collectableSets (2 sets)"},
                          {-3, false, "piece index -3 has no entry"},
                          {1, true, "collectableSets[1].collectables is empty"}};
    for (const Case& c : cases) {
        // A new rig for each case gives an empty log, so a message from an earlier case cannot
        // satisfy this one.
        SelectorRig rig;
        if (c.emptySet) rig.selector->collectableSets[1].collectables.clear();
        rig.Pick(rig.Piece(c.index, CollectableColor::Red));
        EXPECT_TRUE(rig.world.Log().Contains("CollectableSelector on 'GlassesSelector'"));
        EXPECT_TRUE(rig.world.Log().Contains(c.message)) << c.message;
        EXPECT_EQ(rig.selector->lastSelectedIndex, -1);
    }
}

TEST(CollectableSelector, WithoutAnyAutoIndexItReportsAndIgnoresCarrierZero) {
    testsupport::TestWorld world;
    game::AutoIndex::Count = 0;
    SceneObject* holder = world.Create("Loose");
    auto* selector = holder->AddComponent<CollectableSelector>();
    selector->collectableType = CollectableType::Hat;
    SceneObject* hat = world.Create("hat", holder);
    hat->SetActive(false);
    selector->collectableSets.push_back({{Ref<SceneObject>(hat)}, {}, {}});
    world.Step();
    EXPECT_TRUE(world.Log().Contains("CollectableSelector on 'Loose'"));

    SceneObject* pieces = world.Create("Pieces");
    pieces->SetActive(false);
    auto* c = world.Create("piece", pieces)->AddComponent<Collectable>();
    c->collectableType = CollectableType::Hat;
    // Zero is a number a real first carrier can have. A selector that found no AutoIndex must not
    // treat it as its own, or it would show the hat for someone else's pick-up.
    c->colliderAutoIndex = 0;
    OrvGameBase::Events::InvokeEvent(EventName::AddCollactableToStack,
                                     Arg(static_cast<Component*>(c)));
    EXPECT_FALSE(hat->ActiveSelf());
}
