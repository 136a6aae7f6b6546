/*
 * Checks how ItemValueCounter turns the shared pick-up and knock-off events into a mask's value
 * and its list of owned types. ValueWorld holds one numbered mask; a piece names its mask through
 * colliderAutoIndex, and KnockOff names its target through a static number. A pick-up counts
 * during the raise, but a knock-off is settled in the next step, so tests step the world before
 * they read the lower value. RecoverLastItem closes the circle by sending the lost piece through
 * the pick-up event again.
 */
#include "game/mask/ItemValueCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Runtime.h"
#include "framework/Events.h"
#include "game/course/NewItemTextController.h"
#include "game/course/OrvEventTrigger.h"
#include "game/mask/AutoIndex.h"
#include "game/mask/Collectable.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/TestWorld.h"

using engine::Arg;
using engine::Vec3;
using game::Collectable;
using game::CollectableType;
using game::ItemValueCounter;
using OrvGameBase::EventName;
using OrvGameBase::Events;

namespace {

// A numbered mask with a value counter, and face pieces made on demand.
class ValueWorld {
public:
    ValueWorld() {
        game::AutoIndex::Count = 5;
        // Another carrier first, so the mask's number is not the default 0 of a piece.
        world.Create("Other")->AddComponent<game::AutoIndex>();
        mask = world.Create("Mask");
        mask->SetPosition({1.5f, 0.25f, 12.0f});
        mask->AddComponent<game::AutoIndex>();
        counter = mask->AddComponent<ItemValueCounter>();
        // The counter has its number from the AutoIndex after this step. Piece and KnockOff calls
        // in the tests rely on it, since they address the mask by counter->selfIndex.
        world.Step();
    }

    // The carrier is the number of the mask the piece is meant for; a counter with another number
    // has to ignore the piece.
    Collectable* Piece(CollectableType type, int carrier) {
        auto* c = world.Create("Piece" + std::to_string(pieces++))->AddComponent<Collectable>();
        c->collectableType = type;
        c->colliderAutoIndex = carrier;
        return c;
    }
    void PickUp(Collectable* c) { Events::InvokeEvent(EventName::AddCollactableToStack, Arg(c)); }
    // A knock-off addressed to the mask numbered `target` (this mask by default).
    void KnockOff(int target) {
        // The event has no argument, so the target's number must be in the static before the
        // raise.
        game::OrvEventTrigger::TriggerAutoIndex = target;
        Events::InvokeEvent(EventName::RemoveMaskParts, Arg());
    }
    void KnockOff() { KnockOff(counter->selfIndex); }
    // An announcement that does not hold an int becomes -999, so a wrong argument type fails the
    // comparison instead of going unnoticed.
    std::vector<int> Announced(const testsupport::EventRecorder& events) const {
        std::vector<int> out;
        for (const Arg& a : events.ArgsOf(EventName::ItemCollectText))
            out.push_back(a.As<int>().value_or(-999));
        return out;
    }

    testsupport::TestWorld world;
    engine::SceneObject* mask = nullptr;
    ItemValueCounter* counter = nullptr;
    int pieces = 0;
};

TEST(ItemValueCounter, CountsEachTypeOnceWithFaceFeaturesWeighingMore) {
    using T = CollectableType;
    struct Case {
        std::vector<T> pickUps;
        int value;
        std::vector<int> announced;
        std::vector<T> owned;
    };
    // Eyes, mouth and nose add 2, hair, beard, eyebrows and ears add 1, and the other types here
    // add 0. In the first row the second Eyes changes nothing, and Glasses join the owned types
    // without an announcement because they add no value. The third row sums to 2 + 2 + 1 + 1 = 6.
    const Case cases[] = {
        {{T::Eyes, T::Eyes, T::Glasses}, 2, {2}, {T::Eyes, T::Glasses}},
        {{T::Hair, T::Beard}, 2, {1, 1}, {T::Hair, T::Beard}},
        {{T::Mouth, T::Nose, T::Eyebrows, T::Ears},
         6,
         {2, 2, 1, 1},
         {T::Mouth, T::Nose, T::Eyebrows, T::Ears}},
        {{T::Earings, T::Hat, T::Piercing, T::Bandana, T::Choker, T::Dollar, T::Lipstick, T::Mask},
         0,
         {},
         {T::Earings, T::Hat, T::Piercing, T::Bandana, T::Choker, T::Dollar, T::Lipstick, T::Mask}},
    };
    for (const Case& c : cases) {
        ValueWorld w;
        testsupport::EventRecorder events;
        for (T type : c.pickUps)
            w.PickUp(w.Piece(type, w.counter->selfIndex));
        EXPECT_EQ(w.counter->value, c.value);
        EXPECT_EQ(w.Announced(events), c.announced);
        EXPECT_EQ(w.counter->ownedPieces, c.owned);
    }
}

TEST(ItemValueCounter, TakesItsNumberFromTheAutoIndexAndIgnoresOtherCarriersAndOtherArguments) {
    ValueWorld w;
    EXPECT_EQ(w.counter->selfIndex, w.mask->GetComponent<game::AutoIndex>()->selfIndex);
    EXPECT_NE(w.counter->selfIndex, 0);
    testsupport::EventRecorder events;
    w.PickUp(w.Piece(CollectableType::Eyes, w.counter->selfIndex + 1));
    w.PickUp(w.Piece(CollectableType::Eyes, 0));
    // None of these holds a Collectable. The last one does hold a component, even one from this
    // very mask, so checking that the argument is some component would not be enough.
    const Arg others[] = {Arg(), Arg(2), Arg(Vec3(1, 0, 0)), Arg("Eyes"),
                          Arg(w.mask->GetComponent<game::AutoIndex>())};
    for (const Arg& a : others)
        Events::InvokeEvent(EventName::AddCollactableToStack, a);
    EXPECT_EQ(w.counter->value, 0);
    EXPECT_TRUE(w.counter->ownedPieces.empty());
    EXPECT_EQ(events.Count(EventName::ItemCollectText), 0);
}

// Where the pop-up goes, read by the pop-up's own listener during the announcement.
Vec3 positionAtAnnouncement{0.0f};
// Reads the position inside the raise. A check after the raise would also pass if the position
// were written too late for the pop-up.
void RecordPopUpPosition(const Arg&) {
    positionAtAnnouncement = game::NewItemTextController::Position;
}

TEST(ItemValueCounter, PlacesThePopUpOverTheMaskBeforeAnnouncing) {
    ValueWorld w;
    game::NewItemTextController::Position = Vec3(0.0f);
    // This value is neither the reset position nor the mask's, so it would still be here if the
    // listener had not been called.
    positionAtAnnouncement = Vec3(-1.0f);
    const OrvGameBase::Listener probe(&RecordPopUpPosition, "RecordPopUpPosition");
    Events::AddEvent(EventName::ItemCollectText, probe);
    w.PickUp(w.Piece(CollectableType::Nose, w.counter->selfIndex));
    EXPECT_EQ(positionAtAnnouncement, Vec3(1.5f, 0.25f, 12.0f));

    positionAtAnnouncement = Vec3(-1.0f);
    w.mask->SetPosition({-1.0f, 0.0f, 30.0f});
    w.counter->AddCustomValue(3, true);
    EXPECT_EQ(positionAtAnnouncement, Vec3(-1.0f, 0.0f, 30.0f));
    // Taken off again so that the probe does not stay registered for later tests.
    Events::RemoveEvent(EventName::ItemCollectText, probe);
}

TEST(ItemValueCounter, KnockOffTakesTheValueBackAtTheEndOfTheFrame) {
    ValueWorld w;
    Collectable* hair = w.Piece(CollectableType::Hair, w.counter->selfIndex);
    w.PickUp(w.Piece(CollectableType::Eyes, w.counter->selfIndex));
    w.PickUp(hair);
    ASSERT_EQ(w.counter->value, 3);

    // The mask display records the piece in the same raise, after this listener ran.
    w.KnockOff();
    w.counter->lastRemovedCollectable = hair;
    // The raise alone takes nothing, since the piece may be recorded after this listener has run.
    // The step then takes hair's 1 from 3 and leaves the eyes' 2.
    EXPECT_EQ(w.counter->value, 3);
    w.world.Step();
    EXPECT_EQ(w.counter->value, 2);
    EXPECT_EQ(w.counter->ownedPieces, std::vector<CollectableType>{CollectableType::Eyes});
    // The reference outlives the knock-off because RecoverLastItem needs it to give the piece
    // back.
    EXPECT_TRUE(w.counter->lastRemovedCollectable);

    // A later knock-off checks the same piece again but finds its type no longer counted.
    w.KnockOff();
    w.world.Step();
    EXPECT_EQ(w.counter->value, 2);

    // A new hair counts again, and so can be knocked off again.
    w.PickUp(w.Piece(CollectableType::Hair, w.counter->selfIndex));
    EXPECT_EQ(w.counter->value, 3);
    // The recorded piece is still the first hair, while the mask wears another. The type is what
    // gets matched with the owned ones, so the value still goes from 3 to 2.
    w.KnockOff();
    w.world.Step();
    EXPECT_EQ(w.counter->value, 2);
}

TEST(ItemValueCounter, KnockOffOfAnotherMaskLeavesAPieceWornAgainCounted) {
    ValueWorld w;
    Collectable* hair = w.Piece(CollectableType::Hair, w.counter->selfIndex);
    w.PickUp(hair);
    w.counter->lastRemovedCollectable = hair;
    w.KnockOff();
    w.world.Step();
    ASSERT_EQ(w.counter->value, 0);

    // The mask wears hair again; other masks are hit, this one is not.
    w.PickUp(w.Piece(CollectableType::Hair, w.counter->selfIndex));
    ASSERT_EQ(w.counter->value, 1);
    // The old hair is still recorded and its type counts again, so a knock-off that ignored the
    // target's number would bring the value down to 0.
    for (int other : {w.counter->selfIndex + 1, -1, 0}) {
        w.KnockOff(other);
        w.world.Step();
    }
    EXPECT_EQ(w.counter->value, 1);
    EXPECT_EQ(w.counter->ownedPieces, std::vector<CollectableType>{CollectableType::Hair});
    // The fixer's give-back still finds the lost piece.
    EXPECT_EQ(w.counter->lastRemovedCollectable.Get(), hair);
}

TEST(ItemValueCounter, EveryPieceKnockedOffInOneFrameTakesItsValueBack) {
    ValueWorld w;
    std::vector<Collectable*> worn;
    for (CollectableType type : {CollectableType::Eyes, CollectableType::Hair,
                                 CollectableType::Nose, CollectableType::Beard}) {
        worn.push_back(w.Piece(type, w.counter->selfIndex));
        w.PickUp(worn.back());
    }
    // The sum is 2 for eyes, 1 for hair, 2 for nose and 1 for beard. Losing beard, nose and hair
    // takes 4 away and leaves the eyes' 2.
    ASSERT_EQ(w.counter->value, 6);
    // A lost merge: three knock-offs in one frame, the display throwing the newest piece each
    // time (as it does, after or before this listener).
    for (int i = 0; i < 3; ++i) {
        w.KnockOff();
        // Each thrown piece is reported separately, because lastRemovedCollectable has room for
        // one. After the loop it holds the hair, the last one thrown, and the other two still have
        // to be charged.
        w.counter->PieceKnockedOff(worn[worn.size() - 1 - static_cast<size_t>(i)]);
    }
    w.world.Step();
    EXPECT_EQ(w.counter->value, 2);
    EXPECT_EQ(w.counter->ownedPieces, std::vector<CollectableType>{CollectableType::Eyes});
    EXPECT_EQ(w.counter->lastRemovedCollectable.Get(), worn[1]);
    // Nothing is taken twice in later frames.
    w.KnockOff();
    w.world.Step();
    EXPECT_EQ(w.counter->value, 2);
}

TEST(ItemValueCounter, KnockOffKeepsTheValueOfADestroyedOrForeignPiece) {
    for (const bool destroyed : {true, false}) {
        ValueWorld w;
        Collectable* mouth = w.Piece(CollectableType::Mouth, w.counter->selfIndex);
        w.PickUp(mouth);
        // In both cases the recorded piece cannot be charged to this mask: either its object is
        // gone or it carries another mask's number. The mouth's 2 and its owned type therefore
        // stay.
        if (destroyed) {
            w.world.Rt().Destroy(mouth->Owner());
            w.world.Step();
        } else {
            mouth->colliderAutoIndex = w.counter->selfIndex + 7;
        }
        w.counter->lastRemovedCollectable = mouth;
        w.KnockOff();
        w.world.Step(2);
        EXPECT_EQ(w.counter->value, 2) << "destroyed " << destroyed;
        EXPECT_EQ(w.counter->ownedPieces, std::vector<CollectableType>{CollectableType::Mouth});
    }
}

TEST(ItemValueCounter, RecoverLastItemReannouncesTheKnockedOffPieceOnce) {
    ValueWorld w;
    Collectable* mouth = w.Piece(CollectableType::Mouth, w.counter->selfIndex);
    w.PickUp(mouth);
    w.counter->lastRemovedCollectable = mouth;
    w.KnockOff();
    w.world.Step();
    ASSERT_EQ(w.counter->value, 0);

    // A gate may have written another carrier's number meanwhile.
    mouth->colliderAutoIndex = 99;
    testsupport::EventRecorder events;
    w.counter->RecoverLastItem();
    const auto announced = events.ArgsOf(EventName::AddCollactableToStack);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].AsComponent<Collectable>().Get(), mouth);
    EXPECT_EQ(mouth->colliderAutoIndex, w.counter->selfIndex);
    // The counter hears its own raise like any pick-up. The knock-off had freed the type, so the
    // mouth adds its 2 again.
    EXPECT_EQ(w.counter->value, 2);
    EXPECT_EQ(w.Announced(events), std::vector<int>{2});
    // Clearing the reference is what makes the second call below do nothing, so a piece cannot be
    // given back twice.
    EXPECT_FALSE(w.counter->lastRemovedCollectable.IsSet());

    w.counter->RecoverLastItem();
    EXPECT_EQ(events.Count(EventName::AddCollactableToStack), 1);
    EXPECT_EQ(w.counter->value, 2);
}

TEST(ItemValueCounter, RecoverLastItemDoesNothingWithoutALivePiece) {
    ValueWorld w;
    testsupport::EventRecorder events;
    w.counter->RecoverLastItem();

    Collectable* nose = w.Piece(CollectableType::Nose, w.counter->selfIndex);
    // Recorded while alive and destroyed afterwards, so this covers a reference that was set but
    // no longer leads to a piece. The call above covers one that was not set.
    w.counter->lastRemovedCollectable = nose;
    w.world.Rt().Destroy(nose->Owner());
    w.world.Step();
    w.counter->RecoverLastItem();
    EXPECT_EQ(events.Count(EventName::AddCollactableToStack), 0);
    EXPECT_EQ(w.counter->value, 0);
}

TEST(ItemValueCounter, AddCustomValueAnnouncesOnlyWhenAsked) {
    for (const bool announce : {true, false}) {
        ValueWorld w;
        w.counter->value = 3;
        testsupport::EventRecorder events;
        w.counter->AddCustomValue(2, announce);
        EXPECT_EQ(w.counter->value, 5);
        // The announcement carries the amount added, 2, and not the new total of 5.
        EXPECT_EQ(w.Announced(events), announce ? std::vector<int>{2} : std::vector<int>{});
    }
}

TEST(ItemValueCounter, WithoutAnAutoIndexLogsTheSceneErrorAndCountsNothing) {
    testsupport::TestWorld world;
    engine::SceneObject* mask = world.Create("Loose Mask");
    auto* counter = mask->AddComponent<ItemValueCounter>();
    world.Step();
    EXPECT_TRUE(world.Log().Contains("'Loose Mask'"));
    EXPECT_TRUE(world.Log().Contains("selfIndex"));
    // Without a number of its own the counter must match neither 0, the default of a piece, nor
    // -1. A match would add the eyes' 2.
    for (int carrier : {0, -1}) {
        auto* c = world.Create("Eyes")->AddComponent<Collectable>();
        c->collectableType = CollectableType::Eyes;
        c->colliderAutoIndex = carrier;
        Events::InvokeEvent(EventName::AddCollactableToStack, Arg(c));
    }
    EXPECT_EQ(counter->value, 0);
}

}  // namespace
