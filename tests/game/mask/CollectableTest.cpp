/*
 * Covers the life of a Collectable: a carrier touches it by trigger or by collision, the piece
 * decides whether it may be taken, draws its variant, notes the carrier's number, raises
 * AddCollactableToStack, and then pulses the haptics, flashes a material, or disables or destroys
 * itself. Most tests call the contact handlers directly with carriers parked far away, and
 * AnnouncementLog records what listeners see; one test runs the same path through the physics
 * world. Carrier numbers are handed out from static counters, which the fixture resets, so the
 * order in which a test creates carriers fixes their numbers.
 */
#include "game/mask/Collectable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Haptics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/AssetFolder.h"
#include "engine/scene/SceneLoader.h"
#include "engine/tween/TweenService.h"
#include "framework/Events.h"
#include "framework/TimeControl.h"
#include "framework/TimeController.h"
#include "game/GameTypes.h"
#include "game/course/OrvEventTrigger.h"
#include "game/mask/AutoIndex.h"
#include "game/mask/JiggleController.h"
#include "game/mask/MaskAnimator.h"
#include "game/mask/MaskStateBehaviour.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::HapticPattern;
using engine::SceneObject;
using engine::Vec3;
using game::AutoIndex;
using game::Collectable;
using game::CollectableColor;
using game::CollectableType;
using OrvGameBase::EventName;

// What a listener saw of each announced piece at the moment of the raise.
struct Announcement {
    engine::Ref<Collectable> piece;
    // These are copies taken during the raise, because a later pick-up of the same piece can draw
    // another index and colour.
    CollectableType type;
    int index;
    CollectableColor color;
    int carrier;
};

// Stands in for the carrier-side listeners: records every AddCollactableToStack.
class AnnouncementLog final : public OrvGameBase::ScriptBase {
public:
    std::vector<Announcement> seen;
    void OnEnabled() override {
        AddEvent(EventName::AddCollactableToStack, ORV_LISTENER(&AnnouncementLog::Record));
    }
    void Record(const engine::Arg& arg) {
        engine::Ref<Collectable> c = arg.AsComponent<Collectable>();
        // A payload that is not a live Collectable leaves no entry.
        if (!c) return;
        seen.push_back(
            {c, c->collectableType, c->index, c->collectableColor, c->colliderAutoIndex});
    }
};

class CollectableTest : public ::testing::Test {
protected:
    // The counters are process-wide. Starting them at 0 lets each test rely on its first numbered
    // object being 0 and the next being 1.
    CollectableTest() {
        AutoIndex::Count = 0;
        game::OrvEventTrigger::TriggerAutoIndex = 0;
        game::MaskStateBehaviour::TriggerAutoIndex = 0;
        world.Rt().Tweens();
        world.Rt().Service<engine::PhysicsWorld>();
        haptics = &engine::Haptics::Install(world.Rt().GetPlatform());
        log = world.Create("listeners")->AddComponent<AnnouncementLog>();
    }

    // A carrier far from everything, so only the contacts a test hands in reach the pieces.
    SceneObject* Carrier(const std::string& name, bool numbered = true,
                         const std::string& tag = "Player") {
        SceneObject* o = world.Create(name);
        o->SetTag(tag);
        // Each carrier gets its own place, at x = 100, 110, 120 and so on, so that carriers do not
        // touch one another either.
        o->SetPosition(Vec3(100.0f + 10.0f * static_cast<float>(carriers++), 0, 0));
        // A carrier without this component has no number, a case the piece treats differently: it
        // cannot be entered in the list of carriers that already took it.
        if (numbered) o->AddComponent<AutoIndex>();
        carrierColliders.push_back(o->AddComponent<engine::SphereCollider>());
        return o;
    }
    engine::Collider& ColliderOf(SceneObject* o) { return *o->GetComponent<engine::Collider>(); }

    // A piece configured before it is enabled, so that its subscriptions follow its type.
    Collectable* Piece(CollectableType type, int index = 0,
                       CollectableColor color = CollectableColor::Red) {
        SceneObject* o = world.Create("piece");
        o->SetActive(false);
        auto* c = o->AddComponent<Collectable>();
        c->collectableType = type;
        c->index = index;
        c->collectableColor = color;
        o->SetActive(true);
        return c;
    }

    // Fills in only the other object and its collider, as if physics had reported the contact. The
    // object must carry a collider; Carrier adds one.
    engine::Collision Contact(SceneObject* other) {
        engine::Collision c;
        c.otherObject = engine::Ref<SceneObject>(other);
        c.other = engine::Ref<engine::Collider>(other->GetComponent<engine::Collider>());
        return c;
    }

    testsupport::TestWorld world;
    engine::Haptics* haptics = nullptr;
    AnnouncementLog* log = nullptr;
    std::vector<engine::Collider*> carrierColliders;
    int carriers = 0;
};

TEST_F(CollectableTest, TriggerPickUpIsAnnouncedOncePerCarrier) {
    SceneObject* runner = Carrier("runner");  // number 0
    SceneObject* other = Carrier("other");    // number 1
    Collectable* piece = Piece(CollectableType::Glasses, 2, CollectableColor::Blue);
    world.Step(1);

    piece->OnTriggerEntered(ColliderOf(runner));
    // Number 0 is already in collidedWithList, so the second entry is dropped before anything is
    // announced or pulsed.
    piece->OnTriggerEntered(ColliderOf(runner));  // left and came back
    ASSERT_EQ(log->seen.size(), 1u);
    EXPECT_EQ(log->seen[0].piece.Get(), piece);
    EXPECT_EQ(log->seen[0].carrier, 0);
    EXPECT_EQ(log->seen[0].type, CollectableType::Glasses);
    EXPECT_EQ(log->seen[0].index, 2);
    EXPECT_EQ(piece->collidedWith.Get(), runner);

    piece->OnTriggerEntered(ColliderOf(other));
    ASSERT_EQ(log->seen.size(), 2u);
    EXPECT_EQ(log->seen[1].carrier, 1);
    EXPECT_EQ(piece->collidedWithList, (std::vector<int>{0, 1}));
    // Three entries but two accepted pick-ups, hence two soft pulses. The trigger path gives the
    // soft pulse and the collision path the heavy one.
    EXPECT_EQ(haptics->Count(HapticPattern::SoftImpact), 2);
    EXPECT_EQ(haptics->Count(HapticPattern::HeavyImpact), 0);
    EXPECT_FALSE(piece->isCollected);  // only a pick-up by contact collects
}

TEST_F(CollectableTest, TriggerIgnoresUntaggedObjectsAndDisabledPieces) {
    // The stranger is numbered like a real carrier, so its tag is the only reason it is refused.
    SceneObject* stranger = Carrier("stranger", true, "Collectable");
    SceneObject* runner = Carrier("runner");
    Collectable* piece = Piece(CollectableType::Hat);
    world.Step(1);

    piece->OnTriggerEntered(ColliderOf(stranger));
    EXPECT_TRUE(piece->collidedWithList.empty());
    EXPECT_FALSE(piece->collidedWith.IsSet());
    // The handlers are called directly here, so the piece itself has to check that it is enabled
    // on both paths.
    piece->SetEnabled(false);
    piece->OnTriggerEntered(ColliderOf(runner));
    piece->OnCollisionStarted(Contact(runner));
    EXPECT_TRUE(log->seen.empty());
    EXPECT_TRUE(haptics->Pulses().empty());
}

TEST_F(CollectableTest, CarrierWithoutNumberKeepsThePreviousNumberAndIsNeverRepeatChecked) {
    SceneObject* numbered = Carrier("numbered");  // 0
    Carrier("spare");                             // 1
    SceneObject* bare = Carrier("bare", false);
    Collectable* piece = Piece(CollectableType::Beard);
    piece->colliderAutoIndex = 7;  // written by an earlier gate
    world.Step(1);

    piece->OnTriggerEntered(ColliderOf(bare));
    piece->OnTriggerEntered(ColliderOf(bare));
    // The repeat check works on numbers. With none to look up or store, both entries are
    // announced, and each reports the 7 that was already on the piece.
    ASSERT_EQ(log->seen.size(), 2u);
    EXPECT_EQ(log->seen[0].carrier, 7);
    EXPECT_EQ(log->seen[1].carrier, 7);
    EXPECT_TRUE(piece->collidedWithList.empty());

    piece->OnTriggerEntered(ColliderOf(numbered));
    piece->OnTriggerEntered(ColliderOf(bare));
    ASSERT_EQ(log->seen.size(), 4u);
    EXPECT_EQ(log->seen[2].carrier, 0);
    EXPECT_EQ(log->seen[3].carrier, 0);  // the number stays from the last numbered carrier
}

// A non-empty random list replaces the matching field at each pick-up, and the two draws come from
// the world's shared generator in a fixed order. Swapping them would change the results for a
// given seed.
TEST_F(CollectableTest, RandomListsReplaceIndexThenColourInThatDrawOrder) {
    SceneObject* runner = Carrier("runner");
    Collectable* piece = Piece(CollectableType::Hair, 9, CollectableColor::Brown);
    piece->randomIndex = {2, 3};
    piece->randomColor = {0, 4, 5};
    Collectable* plain = Piece(CollectableType::Hair, 9, CollectableColor::Brown);
    world.Step(1);

    // The same seed, drawn the way the pick-up must draw: index first, then colour.
    engine::Random replica(world.Rt().GetRandom().SeedValue());
    std::set<int> indices;
    for (int i = 0; i < 20; ++i) {
        // Without clearing the list the same runner would be refused from the second round on.
        piece->ClearCollidedWithList();
        piece->OnTriggerEntered(ColliderOf(runner));
        // The upper bound is exclusive, so Range(0, 2) yields position 0 or 1 and thus index 2 or
        // 3. Each round takes two draws, this one and then the colour's.
        const int expectedIndex = piece->randomIndex[static_cast<size_t>(replica.Range(0, 2))];
        const int expectedColor = piece->randomColor[static_cast<size_t>(replica.Range(0, 3))];
        ASSERT_EQ(log->seen.size(), static_cast<size_t>(i + 1));
        EXPECT_EQ(log->seen.back().index, expectedIndex);
        EXPECT_EQ(static_cast<int>(log->seen.back().color), expectedColor);
        indices.insert(log->seen.back().index);
    }
    EXPECT_EQ(indices, (std::set<int>{2, 3}));  // never the scene's 9

    // Both lists of this piece are empty, so it is announced with the index and colour it was
    // given.
    plain->OnTriggerEntered(ColliderOf(runner));
    EXPECT_EQ(log->seen.back().index, 9);
    EXPECT_EQ(log->seen.back().color, CollectableColor::Brown);
}

TEST_F(CollectableTest, ColourListEntryThatNamesNoColourIsReported) {
    Collectable* piece = Piece(CollectableType::Hair);
    piece->Owner()->SetName("Hair Pick");
    // Element 0 names a colour and element 1 does not. Element 2 is -1, which is accepted without
    // a message.
    piece->randomColor = {1, 9, -1};
    world.Step(1);
    EXPECT_TRUE(world.Log().Contains(
        "'Hair Pick': field 'randomColor': element 1 is 9, which names no CollectableColor"));
    EXPECT_FALSE(world.Log().Contains("element 0"));
    EXPECT_FALSE(world.Log().Contains("element 2"));
}

TEST_F(CollectableTest, DestroyOnCollectAnnouncesOnceAndTheAnnouncementStaysReadable) {
    SceneObject* runner = Carrier("runner");
    SceneObject* other = Carrier("other");
    Collectable* piece = Piece(CollectableType::Earings, 1, CollectableColor::Pink);
    piece->destroyOnCollect = true;
    // Taken before the piece is destroyed, so the test can tell "marked to go" from "gone" without
    // touching a dead raw pointer.
    const engine::Ref<SceneObject> pieceObject(piece->Owner());
    world.Step(1);

    // Two carriers reach the piece in the same physics step: the second is too late.
    piece->OnTriggerEntered(ColliderOf(runner));
    piece->OnTriggerEntered(ColliderOf(other));
    // Destruction waits for the end of the frame, so the piece is still there for these calls and
    // has to refuse them itself, on the trigger and the collision path alike.
    piece->OnCollisionStarted(Contact(other));
    ASSERT_EQ(log->seen.size(), 1u);
    EXPECT_FALSE(pieceObject->IsDestroyed());  // goes at the end of the frame
    world.Step(1);
    EXPECT_FALSE(pieceObject);
    const engine::Ref<Collectable>& kept = log->seen[0].piece;
    // The reference tests false once the piece is destroyed, yet Get still returns it and its
    // fields stay readable. A listener that kept the announcement can therefore look up type,
    // index and colour later, but must not take a non-null Get as proof that the piece is alive.
    EXPECT_FALSE(kept);  // absent to a presence test
    ASSERT_NE(kept.Get(), nullptr);
    EXPECT_EQ(kept->collectableType, CollectableType::Earings);
    EXPECT_EQ(kept->index, 1);
    EXPECT_EQ(kept->collectableColor, CollectableColor::Pink);
}

TEST_F(CollectableTest, DisableOnCollectStopsFurtherPickUps) {
    SceneObject* runner = Carrier("runner");
    SceneObject* other = Carrier("other");
    Collectable* piece = Piece(CollectableType::Choker);
    piece->disableOnCollect = true;
    world.Step(1);

    piece->OnTriggerEntered(ColliderOf(runner));
    // Disabling takes effect at once, unlike destruction, and the object itself stays in the
    // scene.
    EXPECT_FALSE(piece->Enabled());
    piece->OnTriggerEntered(ColliderOf(other));
    EXPECT_EQ(log->seen.size(), 1u);
    EXPECT_FALSE(piece->Owner()->IsDestroyed());
}

// Who may collect a whole mask, by trigger and by contact.
TEST_F(CollectableTest, MaskIsCollectedOnlyByTheRunnerOrACollectedMask) {
    struct Case {
        const char* what;
        bool carrierHasCollectable;
        bool carrierCollected;
        bool itemAlreadyCollected;
        bool collects;
    };
    const Case cases[] = {
        {"runner", false, false, false, true},
        {"collected mask in the column", true, true, false, true},
        {"uncollected mask on the course", true, false, false, false},
        {"item already in the column", false, false, true, false},
    };
    for (const Case& c : cases) {
        for (bool byContact : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (byContact ? " by contact" : " by trigger"));
            log->seen.clear();
            SceneObject* carrier = Carrier(c.what);
            // This Collectable belongs to the carrier, not to the item being taken: a mask on the
            // course may not collect other masks until it has been collected itself.
            if (c.carrierHasCollectable) {
                auto* own = carrier->AddComponent<Collectable>();
                own->collectableType = CollectableType::Mask;
                own->isCollected = c.carrierCollected;
            }
            // Each round uses a new mask with an empty carrier list, so a refusal can come only
            // from the collected flags under test.
            Collectable* mask = Piece(CollectableType::Mask);
            mask->isCollected = c.itemAlreadyCollected;
            world.Step(1);
            // The haptics log is shared by all eight rounds, so the change within a round is
            // compared and not the total.
            const int heavyBefore = haptics->Count(HapticPattern::HeavyImpact);
            if (byContact) {
                mask->OnCollisionStarted(Contact(carrier));
            } else {
                mask->OnTriggerEntered(ColliderOf(carrier));
            }
            EXPECT_EQ(log->seen.size(), c.collects ? 1u : 0u);
            // Only the pick-up by contact marks the mask as collected.
            EXPECT_EQ(mask->isCollected, c.itemAlreadyCollected || (c.collects && byContact));
            EXPECT_EQ(haptics->Count(HapticPattern::HeavyImpact) - heavyBefore,
                      c.collects && byContact ? 1 : 0);
        }
    }
}

// Two separate guards stop a second pick-up: isCollected and the list of carrier numbers. Both
// have to be released before the same runner can take the mask again.
TEST_F(CollectableTest, MaskRemovedFromTheColumnCanBeCollectedAgainOnceItsListIsCleared) {
    SceneObject* runner = Carrier("runner");
    Collectable* mask = Piece(CollectableType::Mask);
    world.Step(1);
    mask->OnCollisionStarted(Contact(runner));
    EXPECT_TRUE(mask->isCollected);
    mask->isCollected = false;  // a cutter took it off
    mask->OnCollisionStarted(Contact(runner));
    // Clearing the flag alone is not enough, since number 0 is still listed.
    EXPECT_EQ(log->seen.size(), 1u);  // the same carrier is still on its list
    mask->ClearCollidedWithList();    // the hopped mask landed
    mask->OnCollisionStarted(Contact(runner));
    EXPECT_EQ(log->seen.size(), 2u);
    EXPECT_TRUE(mask->isCollected);
}

// For pieces other than whole masks the collision path also demands an enabled JiggleController on
// the carrier. A refused contact leaves no trace, so the same carrier can still take the piece
// later.
TEST_F(CollectableTest, PieceByContactNeedsASwayingCarrier) {
    SceneObject* bare = Carrier("no jiggle");
    SceneObject* runner = Carrier("runner");
    auto* jiggle = runner->AddComponent<game::JiggleController>();
    Collectable* piece = Piece(CollectableType::Ears, 1);
    world.Step(1);

    piece->OnCollisionStarted(Contact(bare));
    jiggle->SetEnabled(false);
    piece->OnCollisionStarted(Contact(runner));
    EXPECT_TRUE(log->seen.empty());
    EXPECT_TRUE(piece->collidedWithList.empty());  // neither counts as having taken it
    EXPECT_FALSE(piece->isCollected);

    jiggle->SetEnabled(true);
    piece->OnCollisionStarted(Contact(runner));
    ASSERT_EQ(log->seen.size(), 1u);
    // The number is 1 because the bare carrier was created first and took 0.
    EXPECT_EQ(log->seen[0].carrier, 1);
    EXPECT_TRUE(piece->isCollected);
    EXPECT_EQ(haptics->Count(HapticPattern::HeavyImpact), 1);
}

// Adds a renderer on an object separate from the piece, together with its normal and flash
// materials. The pieces of a test borrow this one renderer, so a flash that does not end properly
// shows up as the wrong shared material.
class CollectableFlash : public CollectableTest {
protected:
    CollectableFlash() {
        SceneObject* body = world.Create("body");
        renderer = body->AddComponent<engine::MeshRenderer>();
        renderer->material = "CollectableFlash.default";
        flash = engine::Material::Shared("CollectableFlash.flash");
        base = engine::Material::Shared("CollectableFlash.default");
    }
    Collectable* FlashingPiece() {
        Collectable* piece = Piece(CollectableType::Eyes, 1);
        piece->meshEffect = engine::Ref<engine::MeshRenderer>(renderer);
        piece->materialEffect = "CollectableFlash.flash";
        return piece;
    }
    // Turns seconds into frames at 60 per second, rounded to the nearest: 0.2 gives 12 frames,
    // 0.12 gives 7 and 0.35 gives 21.
    void Seconds(double s) { world.Step(static_cast<int>(s * 60.0 + 0.5)); }
    engine::MeshRenderer* renderer = nullptr;
    std::shared_ptr<engine::Material> flash;
    std::shared_ptr<engine::Material> base;
};

TEST_F(CollectableFlash, SecondFlashWithinItsTimeRestartsIt) {
    Collectable* piece = FlashingPiece();
    world.Step(1);
    // The piece remembers the renderer's material when it starts, which is why a frame is stepped
    // before this check.
    EXPECT_EQ(piece->defaultMaterialEffect, base);

    piece->MeshEffect();
    EXPECT_EQ(renderer->SharedMaterial(), flash);
    Seconds(0.2);
    piece->MeshEffect();
    Seconds(0.2);  // 0.4 s after the first, 0.2 s after the second
    // The flash lasts less than 0.32 s, so a timer left over from the first call would have
    // restored the base material by now. Seeing the flash material shows that the second call
    // replaced that timer.
    EXPECT_EQ(renderer->SharedMaterial(), flash);
    Seconds(0.12);
    EXPECT_EQ(renderer->SharedMaterial(), base);
}

TEST_F(CollectableFlash, RecolouredRendererKeepsItsNewColourAfterTheFlash) {
    Collectable* piece = FlashingPiece();
    world.Step(1);
    const auto gate = engine::Material::Shared("CollectableFlash.gate");
    // This change comes after the piece stored its default, so restoring defaultMaterialEffect
    // would wipe out the new colour.
    renderer->SetSharedMaterial(gate);  // a colour gate repaints the mask after its start
    piece->MeshEffect();
    EXPECT_EQ(renderer->SharedMaterial(), flash);
    Seconds(0.1);
    // At this moment the renderer shows the flash material. The second call must not take that as
    // the material to return to, or the mask would stay flashed.
    piece->MeshEffect();  // a second flash while the first runs still ends on the gate colour
    Seconds(0.35);
    EXPECT_EQ(renderer->SharedMaterial(), gate);
}

// Each piece lacks one of the two things a flash needs. Neither may start a task, and the shared
// renderer must stay on its base material.
TEST_F(CollectableFlash, FlashNeedsARendererAndAMaterialName) {
    Collectable* noRenderer = Piece(CollectableType::Eyes);
    noRenderer->materialEffect = "CollectableFlash.flash";
    Collectable* noName = FlashingPiece();
    noName->materialEffect.clear();
    world.Step(1);
    noRenderer->MeshEffect();
    noName->MeshEffect();
    EXPECT_EQ(renderer->SharedMaterial(), base);
    EXPECT_FALSE(noRenderer->co.IsRunning());
    EXPECT_FALSE(noName->co.IsRunning());
}

// By trigger only a carrier whose mask display is enabled makes the piece flash; by contact
// the flash always runs.
TEST_F(CollectableFlash, TriggerPickUpFlashesOnlyForACarrierWithAnEnabledDisplay) {
    struct Case {
        const char* what;
        bool hasDisplay;
        bool displayEnabled;
        bool flashes;
    };
    for (const Case c :
         {Case{"no display", false, false, false}, Case{"display switched off", true, false, false},
          Case{"display on", true, true, true}}) {
        SCOPED_TRACE(c.what);
        SceneObject* carrier = Carrier(c.what);
        if (c.hasDisplay) {
            carrier->AddComponent<game::MaskAnimator>()->SetEnabled(c.displayEnabled);
        }
        // A new piece per case starts with no carriers listed and no flash task, while the
        // renderer is shared, so each round must leave it on the base material for the next.
        Collectable* piece = FlashingPiece();
        world.Step(1);
        piece->OnTriggerEntered(ColliderOf(carrier));
        EXPECT_EQ(piece->co.IsRunning(), c.flashes);
        EXPECT_EQ(renderer->SharedMaterial(), c.flashes ? flash : base);
        Seconds(0.35);
        EXPECT_EQ(renderer->SharedMaterial(), base);
    }
}

// The flash task ends with the piece; the renderer it borrowed must not stay flashed.
TEST_F(CollectableFlash, RendererIsRestoredWhenThePieceGoesMidFlash) {
    for (bool destroy : {true, false}) {
        SCOPED_TRACE(destroy ? "destroyed" : "disabled");
        Collectable* piece = FlashingPiece();
        world.Step(1);
        piece->MeshEffect();
        ASSERT_EQ(renderer->SharedMaterial(), flash);
        if (destroy) {
            world.Rt().Destroy(piece->Owner());
        } else {
            piece->SetEnabled(false);
        }
        // Destroy only marks the object, so a frame has to pass before the restore can be seen;
        // the disabled case gets the same frame.
        world.Step(1);
        EXPECT_EQ(renderer->SharedMaterial(), base);
    }
}

// Disabling stops the component's tasks, and the flash starts after the disable.
TEST_F(CollectableFlash, FlashAfterDisableOnCollectStillEndsOnTheDefault) {
    SceneObject* runner = Carrier("runner");
    Collectable* mask = FlashingPiece();
    mask->collectableType = CollectableType::Mask;
    mask->disableOnCollect = true;
    world.Step(1);
    // A whole mask needs no JiggleController on the carrier, so a plain runner is enough here.
    mask->OnCollisionStarted(Contact(runner));
    ASSERT_EQ(log->seen.size(), 1u);
    EXPECT_FALSE(mask->Enabled());
    EXPECT_EQ(renderer->SharedMaterial(), flash);
    // The flash has to end by itself although the component is disabled, so its timing cannot
    // depend on tasks that a disable stops.
    Seconds(0.32);
    EXPECT_EQ(renderer->SharedMaterial(), base);
}

// RemoveMaskParts reaches every listening mask, and only the one whose AutoIndex equals
// MaskStateBehaviour::TriggerAutoIndex reacts. It sets locked, which then blocks any further
// slow-motion pulse from that mask.
TEST_F(CollectableTest, SlowMotionLatchFiresOnceForTheNamedMask) {
    auto* controller = world.Create("time")->AddComponent<OrvGameBase::TimeController>();
    Collectable* mask = Piece(CollectableType::Mask);
    mask->Owner()->AddComponent<AutoIndex>();  // number 0
    Collectable* unnumbered = Piece(CollectableType::Mask);
    Collectable* piece = Piece(CollectableType::Glasses);
    piece->Owner()->AddComponent<AutoIndex>();  // number 1
    world.Step(1);

    // Number 1 belongs to the glasses, so this also shows that a matching number is not enough for
    // a piece that is not a mask.
    game::MaskStateBehaviour::TriggerAutoIndex = 1;  // another object
    OrvGameBase::Events::InvokeEvent(EventName::RemoveMaskParts, engine::Arg(Vec3(-2, 1, 0)));
    EXPECT_FALSE(mask->locked);
    EXPECT_FALSE(unnumbered->locked);
    EXPECT_FALSE(piece->locked);  // only masks listen
    EXPECT_FALSE(OrvGameBase::TimeControl::IsWorking());

    game::MaskStateBehaviour::TriggerAutoIndex = 0;
    OrvGameBase::Events::InvokeEvent(EventName::RemoveMaskParts, engine::Arg(Vec3(-2, 1, 0)));
    EXPECT_TRUE(mask->locked);
    // TriggerAutoIndex is 0 here, so a mask without a number must not be taken for number 0.
    EXPECT_FALSE(unnumbered->locked);
    EXPECT_TRUE(OrvGameBase::TimeControl::IsWorking());
    EXPECT_LT(world.Rt().GetTime().scale, 1.0f);
    // Finished tasks stay in this list, so its size counts the pulses' tasks and a second pulse
    // would make it grow.
    const size_t started = controller->workingTasks.size();
    ASSERT_GT(started, 0u);

    // The bound of 600 frames keeps a pulse that never ends from hanging the test; the assertion
    // after the loop then reports it.
    for (int i = 0; i < 600 && OrvGameBase::TimeControl::IsWorking(); ++i)
        world.Step(1);
    ASSERT_FALSE(OrvGameBase::TimeControl::IsWorking());
    OrvGameBase::Events::InvokeEvent(EventName::RemoveMaskParts, engine::Arg());
    EXPECT_FALSE(OrvGameBase::TimeControl::IsWorking());
    EXPECT_EQ(controller->workingTasks.size(), started);  // no second pulse
}

// The drop is marked on the mask and announced with the mask itself as the payload, so listeners
// can tell which one leaves.
TEST_F(CollectableTest, RemoveMeFromCollectorMarksTheDropAndAnnouncesIt) {
    testsupport::EventRecorder events;
    Collectable* mask = Piece(CollectableType::Mask);
    world.Step(1);
    mask->RemoveMeFromCollector();
    EXPECT_TRUE(mask->dropSet);
    const auto args = events.ArgsOf(EventName::RemoveCollectableFromStack);
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(args[0].AsComponent<Collectable>().Get(), mask);
}

TEST_F(CollectableTest, DefaultsAreTheScaleWhenFirstStarted) {
    Collectable* mask = Piece(CollectableType::Mask);
    // Set before the first step, because the default scale is captured when the component first
    // starts. Later changes, such as the (3, 1, 3) below, do not alter it.
    mask->Owner()->SetLocalScale(Vec3(2, 2, 2));
    world.Step(1);
    EXPECT_EQ(mask->selfTransform.Get(), mask->Owner());
    mask->Owner()->SetLocalScale(Vec3(3, 1, 3));  // the column's scale pulse
    mask->SetDefaults();
    EXPECT_EQ(mask->Owner()->LocalScale(), Vec3(2, 2, 2));
    EXPECT_EQ(mask->GetDefaultScale(), Vec3(2, 2, 2));
}

// Copying an item in play must give a fresh one: what the scene configured is carried over, and
// what happened during pick-ups starts again from its initial values.
TEST_F(CollectableTest, CopiesKeepTheSceneSetFieldsButNotThePickUpState) {
    game::RegisterGameTypes();
    SceneObject* item = world.Create("item");
    item->SetActive(false);
    auto* renderer = item->AddComponent<engine::MeshRenderer>();
    auto* original = item->AddComponent<Collectable>();
    original->collectableType = CollectableType::Nose;
    original->collectableColor = CollectableColor::Yellow;
    original->index = 3;
    original->randomIndex = {1, 4};
    original->randomColor = {2};
    original->physicalLength = 1.5f;
    original->destroyOnCollect = true;
    original->disableOnCollect = true;
    original->meshEffect = engine::Ref<engine::MeshRenderer>(renderer);
    original->materialEffect = "CollectableCopy.flash";
    item->SetActive(true);
    world.Step(1);
    // These four fields are changed after the start so that they differ from their initial values;
    // a copy that took them over would be seen at once.
    original->colliderAutoIndex = 4;
    original->collidedWithList = {4};
    original->isCollected = true;
    original->locked = true;

    SceneObject* copyObject = world.Rt().Instantiate(*item);
    auto* copy = copyObject->GetComponent<Collectable>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->collectableType, CollectableType::Nose);
    EXPECT_EQ(copy->collectableColor, CollectableColor::Yellow);
    EXPECT_EQ(copy->index, original->index);
    EXPECT_EQ(copy->randomIndex, (std::vector<int>{1, 4}));
    EXPECT_EQ(copy->randomColor, (std::vector<int>{2}));
    EXPECT_FLOAT_EQ(copy->physicalLength, 1.5f);
    EXPECT_TRUE(copy->destroyOnCollect);
    EXPECT_TRUE(copy->disableOnCollect);
    // The original refers to a renderer on its own object, and in the copy that reference leads to
    // the copy's renderer. Otherwise a flash of the copy would repaint the original.
    EXPECT_EQ(copy->meshEffect.Get(), copyObject->GetComponent<engine::MeshRenderer>());
    EXPECT_EQ(copy->materialEffect, "CollectableCopy.flash");
    EXPECT_EQ(copy->selfTransform.Get(), copyObject);
    EXPECT_EQ(copy->colliderAutoIndex, 0);
    EXPECT_TRUE(copy->collidedWithList.empty());
    EXPECT_FALSE(copy->isCollected);
    EXPECT_FALSE(copy->locked);
}

// The whole path through the physics world: the runner's body moves into the piece's trigger
// volume, and a whole mask is collected when the runner's body touches it.
TEST_F(CollectableTest, PhysicsContactsReachBothPickUpPaths) {
    SceneObject* runner = world.Create("runner");
    runner->SetTag("Player");
    runner->AddComponent<AutoIndex>();
    auto* body = runner->AddComponent<engine::RigidBody>();
    // The test places the runner by setting its position, so forces and gravity must not move it
    // in between.
    body->isKinematic = true;
    body->useGravity = false;
    runner->AddComponent<engine::BoxCollider>();
    runner->SetPosition(Vec3(0, 0, -10));

    Collectable* piece = Piece(CollectableType::Eyes, 2);
    piece->destroyOnCollect = true;
    // The trigger volume sends the piece down the trigger path, while the mask's solid collider
    // below leads to the collision path.
    piece->Owner()->AddComponent<engine::BoxCollider>()->isTrigger = true;

    Collectable* mask = Piece(CollectableType::Mask);
    mask->Owner()->SetPosition(Vec3(0, 0, 10));
    mask->Owner()->AddComponent<engine::BoxCollider>();
    // The runner at z = -10, the piece at 0 and the mask at 10 are well apart, so these steps
    // settle the world without any contact.
    world.Step(3);
    EXPECT_TRUE(log->seen.empty());

    runner->SetPosition(Vec3(0.2f, 0, 0));
    world.Step(6);  // stays inside for several steps
    ASSERT_EQ(log->seen.size(), 1u);
    EXPECT_EQ(log->seen[0].type, CollectableType::Eyes);
    EXPECT_FALSE(log->seen[0].piece);  // destroyed with its object

    runner->SetPosition(Vec3(0.2f, 0, 10));
    world.Step(6);
    ASSERT_EQ(log->seen.size(), 2u);
    EXPECT_EQ(log->seen[1].type, CollectableType::Mask);
    EXPECT_TRUE(mask->isCollected);
    // One pulse of each kind shows that the piece was taken by the trigger and the mask by
    // collision, each exactly once.
    EXPECT_EQ(haptics->Count(HapticPattern::SoftImpact), 1);
    EXPECT_EQ(haptics->Count(HapticPattern::HeavyImpact), 1);
}

// Scene data is checked against the range -1 to 999 before any object is made. The message names
// the file, object, component and field, and for a list also the position of the bad element.
TEST(CollectableFields, VariantNumbersNearTheIntegerLimitAreRefusedAtLoad) {
    testsupport::TestWorld world;  // registers the game's types
    const std::string where =
        "scenes/C.scene: object 'piece' (id piece): component 'Collectable': ";
    const std::pair<std::string, std::string> cases[] = {
        {R"("index": 2147483647)",
         where + "field 'index': must lie within -1 to 999, got 2147483647"},
        {R"("index": -2)", where + "field 'index': must lie within -1 to 999, got -2"},
        {R"("randomIndex": [0, 1, 2147483600])",
         where + "field 'randomIndex[2]': must lie within -1 to 999, got 2147483600"},
    };
    for (const auto& [fields, expected] : cases) {
        const std::string scene =
            R"({"objects": [{"id": "piece", "components": [{"type": "Collectable", "fields": {)" +
            fields + "}}]}]}";
        const engine::SceneLoader loader(
            engine::AssetFolder::InMemory({{"scenes/C.scene", scene}}));
        const auto problems = loader.Validate("scenes/C.scene");
        ASSERT_FALSE(problems.empty()) << fields;
        // The expected text may be just part of the first problem, so it is searched for and not
        // compared as a whole.
        EXPECT_NE(problems.front().find(expected), std::string::npos) << problems.front();
    }
    // Both ends of the range are valid: 999 as an index and -1 as a list element.
    const engine::SceneLoader good(engine::AssetFolder::InMemory(
        {{"scenes/C.scene",
          R"({"objects": [{"id": "piece", "components": [{"type": "Collectable", "fields": {"index": 999, "randomIndex": [-1, 0]}}]}]})"}}));
    EXPECT_TRUE(good.Validate("scenes/C.scene").empty());
}

}  // namespace
