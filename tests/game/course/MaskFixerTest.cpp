/*
 * Moves masks through a gate that either gives back the last lost piece or, as a colour gate,
 * paints a plain mask and recolours a painted one. The fixture holds one gate at z = 10 with an
 * object to show and one to hide; Mask places a course mask before it and Pass moves that mask in.
 * Effects are read from the AddCollactableToStack announcements, the mask's level, its counter and
 * the haptics count. Gates and masks are built inactive and switched on last, so they start fully
 * set up.
 */
#include "game/course/MaskFixer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/Haptics.h"
#include "engine/render/Material.h"
#include "game/mask/Collectable.h"
#include "game/mask/ItemValueCounter.h"
#include "game/mask/MaterialSelector.h"
#include "tests/game/course/CourseMasks.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using game::CollectableColor;
using game::CollectableType;
using game::FixerType;
using game::MaskFixer;
using OrvGameBase::EventName;

// What each announcement carried while it was raised (the carrier is rewritten between them).
class AnnouncementProbe final : public OrvGameBase::ScriptBase {
public:
    struct Seen {
        CollectableType type;
        CollectableColor colour;
        int to;
    };
    std::vector<Seen> seen;
    void OnEnabled() override {
        // Listening starts when the probe is enabled, so a test has to create it before the
        // crossing it wants to see.
        AddEvent(EventName::AddCollactableToStack, ORV_LISTENER(&AnnouncementProbe::Note));
    }
    void Note(const engine::Arg& a) {
        // Copies the fields straight away. Keeping the component instead would show the last
        // rewrite three times over. An argument without a Collectable is skipped.
        if (const auto* c = a.AsComponent<game::Collectable>().Get())
            seen.push_back({c->collectableType, c->collectableColor, c->colliderAutoIndex});
    }
};

class FixGate : public ::testing::Test {
protected:
    FixGate() {
        // Course state is static, so it is reset before anything is created in this world.
        coursetest::ResetCourseStatics(world);
        haptics = &engine::Haptics::Install(world.Rt().GetPlatform());
        haptics->SetEnabled(true);
        SceneObject* gate = world.Create("gate");
        gate->SetActive(false);
        gate->SetPosition(Vec3(0, 0, 10));
        auto* box = gate->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        // The box reaches 10 to each side of the centre, so masks at x = 0 and x = 5 both meet it.
        box->size = Vec3(20, 4, 0.5f);
        fixer = gate->AddComponent<MaskFixer>();
        shown = world.Create("shown");
        shown->SetActive(false);
        hidden = world.Create("hidden");
        fixer->activateOnTrigger = {engine::Ref(shown)};
        fixer->deactivateOnTrigger = {engine::Ref(hidden)};
        auto* carrier = world.Create("colour carrier")->AddComponent<game::Collectable>();
        carrier->index = -1;  // recolours only
        fixer->colorChanger = engine::Ref(carrier);
        // With one entry in each list the random pick has a single possible result.
        fixer->randomIndex = {1};
        fixer->randomColors = {CollectableColor::Blue};
        gate->SetActive(true);
    }
    // A course mask waiting before the gate: a Mask collectable with value and body colours.
    SceneObject* Mask(float x) {
        SceneObject* m = coursetest::MakeMask(
            world, {.name = "mask", .tag = "Player", .merge = false, .position = Vec3(x, 0, 0)});
        m->SetActive(false);
        m->AddComponent<game::Collectable>()->collectableType = CollectableType::Mask;
        m->AddComponent<game::ItemValueCounter>();
        m->AddComponent<game::MaterialSelector>()->mat = {"FixGateTestA", "FixGateTestB"};
        m->SetActive(true);
        world.Step(2);
        return m;
    }
    void Pass(SceneObject* o) {
        const Vec3 p = o->Position();
        // Only z changes, so masks in different lanes do not land on each other.
        o->SetPosition(Vec3(p.x, p.y, 10));
        world.Step(3);
    }
    game::Collectable* Piece(CollectableType type, SceneObject* to) {
        auto* c = world.Create("piece")->AddComponent<game::Collectable>();
        c->collectableType = type;
        // The index names the mask that the piece is meant for; it must be set before the event is
        // raised.
        c->colliderAutoIndex = coursetest::Index(to);
        OrvGameBase::Events::InvokeEvent(EventName::AddCollactableToStack, engine::Arg(c));
        return c;
    }

    testsupport::TestWorld world;
    engine::Haptics* haptics = nullptr;
    MaskFixer* fixer = nullptr;
    SceneObject* shown = nullptr;
    SceneObject* hidden = nullptr;
};

TEST_F(FixGate, GivesBackTheLastLostPiece) {
    SceneObject* mask = Mask(0);
    game::Collectable* eyes = Piece(CollectableType::Eyes, mask);
    auto* counter = mask->GetComponent<game::ItemValueCounter>();
    // Set by hand: the piece was never really taken off, so its level from the first announcement
    // still counts.
    counter->lastRemovedCollectable = engine::Ref(eyes);
    // Created after Piece, which raises the same event, so only the gate's announcement is
    // recorded.
    testsupport::EventRecorder events;
    Pass(mask);
    const auto announced = events.ArgsOf(EventName::AddCollactableToStack);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].AsComponent<game::Collectable>().Get(), eyes);
    // The mask starts at level 1, Piece makes it 2 and the piece given back makes it 3.
    EXPECT_EQ(coursetest::Level(mask).currentLevel, 3);
    // The reference is cleared once used, so the same piece is not left to be given back again.
    EXPECT_FALSE(counter->lastRemovedCollectable.IsSet());
    EXPECT_TRUE(shown->ActiveSelf());
    EXPECT_FALSE(hidden->ActiveSelf());
}

TEST_F(FixGate, WithNothingToGiveBackOnlyTheDecorationsChange) {
    SceneObject* mask = Mask(0);
    testsupport::EventRecorder events;
    Pass(mask);
    EXPECT_EQ(events.Count(EventName::AddCollactableToStack), 0);
    // No lost piece is recorded, so the level stays at its starting 1 while the objects still
    // switch.
    EXPECT_EQ(coursetest::Level(mask).currentLevel, 1);
    EXPECT_TRUE(shown->ActiveSelf());
    EXPECT_FALSE(hidden->ActiveSelf());
}

TEST_F(FixGate, TwoColourGatesPaintThenRecolourHairBeardAndEyebrows) {
    fixer->fixerType = FixerType::SetColor;
    SceneObject* mask = Mask(0);
    auto* selector = mask->GetComponent<game::MaterialSelector>();
    auto* counter = mask->GetComponent<game::ItemValueCounter>();
    testsupport::EventRecorder events;
    Pass(mask);
    // The first colour only paints: it sets the flag and value and shows one text, with no level
    // gained and no impact.
    EXPECT_TRUE(selector->maskColorSet);
    EXPECT_EQ(counter->value, MaskFixer::kPaintValue);
    EXPECT_EQ(events.ArgsOf(EventName::ItemCollectText).size(), 1u);
    EXPECT_EQ(coursetest::Level(mask).currentLevel, 1);
    EXPECT_EQ(haptics->Count(engine::HapticPattern::RigidImpact), 0);

    // The second gate, met by the now painted mask (a gate acts once per mask).
    SceneObject* second = world.Create("gate 2");
    second->SetActive(false);
    second->SetPosition(Vec3(0, 0, 20));
    auto* box = second->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = Vec3(20, 4, 0.5f);
    auto* fixer2 = second->AddComponent<MaskFixer>();
    fixer2->fixerType = FixerType::SetColor;
    // Both gates share one carrier, whose type is rewritten for each announcement; this is why the
    // probe is used here and not the recorder.
    fixer2->colorChanger = fixer->colorChanger;
    fixer2->randomColors = {CollectableColor::Pink};
    second->SetActive(true);
    auto* probe = world.Create("probe")->AddComponent<AnnouncementProbe>();
    // The new gate and the probe need a step to start before the mask reaches them.
    world.Step();
    mask->SetPosition(Vec3(0, 0, 20));
    world.Step(3);
    std::vector<CollectableType> types;
    for (const AnnouncementProbe::Seen& a : probe->seen) {
        types.push_back(a.type);
        EXPECT_EQ(a.colour, CollectableColor::Pink);
        EXPECT_EQ(a.to, coursetest::Index(mask));
    }
    EXPECT_EQ(types, (std::vector<CollectableType>{CollectableType::Hair, CollectableType::Beard,
                                                   CollectableType::Eyebrows}));
    // Three recolours add three levels to the starting 1, yet the whole crossing gives a single
    // impact.
    EXPECT_EQ(coursetest::Level(mask).currentLevel, 4);
    EXPECT_EQ(haptics->Count(engine::HapticPattern::RigidImpact), 1);
}

TEST_F(FixGate, ActsOncePerMaskAndIgnoresPiecesButRecordsThem) {
    SceneObject* mask = Mask(0);
    // Built as a mask in another lane, then turned into an Eyes piece, so only its type sets it
    // apart.
    SceneObject* piece = Mask(5);
    piece->GetComponent<game::Collectable>()->collectableType = CollectableType::Eyes;
    Pass(piece);
    EXPECT_FALSE(shown->ActiveSelf());
    EXPECT_TRUE(hidden->ActiveSelf());
    EXPECT_EQ(fixer->collidedWithList, std::vector<int>{coursetest::Index(piece)});

    Pass(mask);
    // The first pass hid this object. Showing it again by hand lets a repeated action be seen,
    // since the gate would hide it once more.
    hidden->SetActive(true);
    mask->SetPosition(Vec3(0, 0, 0));
    world.Step(3);
    Pass(mask);
    EXPECT_TRUE(hidden->ActiveSelf());
    // One entry for the piece and one for the mask; the second crossing adds none.
    EXPECT_EQ(fixer->collidedWithList.size(), 2u);
}

TEST_F(FixGate, ShowsAndHidesWithATween) {
    fixer->useTweenForActivation = true;
    SceneObject* mask = Mask(0);
    Pass(mask);
    // Pass runs only 3 steps, so neither switch has happened yet: the old object stays active
    // while it shrinks and the new one is still off.
    EXPECT_TRUE(hidden->ActiveSelf());
    EXPECT_FALSE(shown->ActiveSelf());
    world.Step(15);
    EXPECT_FALSE(hidden->ActiveSelf());
    EXPECT_TRUE(shown->ActiveSelf());
    // The hidden object is left at scale zero, so turning it on again would not by itself make it
    // visible.
    EXPECT_EQ(hidden->LocalScale(), Vec3(0.0f));
    EXPECT_EQ(shown->LocalScale(), Vec3(1.0f));
}

}  // namespace
