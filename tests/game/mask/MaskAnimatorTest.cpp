/*
 * Checks how a mask display reacts to pieces announced through AddCollactableToStack: which of
 * four stage objects it shows, which blend shapes it sets, which animator trigger it leaves set
 * and whether the piece lands on lastCollectables. A rig builds one complete mask and steps a
 * frame; Piece makes a data-only piece addressed to that mask, Pick announces it, and small
 * helpers read the outcome. Stages, shapes and the stack can be read straight after Pick, but the
 * animator takes a trigger only in a world step, so tests step before they read State.
 */
#include "game/mask/MaskAnimator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimationController.h"
#include "engine/anim/ControllerData.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "framework/Events.h"
#include "game/mask/AutoIndex.h"
#include "game/mask/Collectable.h"
#include "tests/game/mask/BlankFaceMesh.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using game::Collectable;
using game::CollectableColor;
using game::CollectableType;
using game::MaskAnimator;
using OrvGameBase::EventName;

namespace {

// Each name serves both as trigger and as state name, so State can be compared with the trigger
// name directly.
const char* const kTriggerNames[] = {"Nose",    "Eyes",     "Mouth",   "Eyebrows", "Hair",
                                     "Ears",    "Beard",    "End",     "Glasses",  "Hat",
                                     "Earings", "Piercing", "Bandana", "Choker"};

// A state machine with one state per pick-up trigger, reached from any state, so the state
// after a frame tells which trigger was left set.
AnimState NamedState(std::string name) {
    AnimState s;
    s.name = std::move(name);
    return s;
}

std::shared_ptr<const ControllerData> TriggerController() {
    auto data = std::make_shared<ControllerData>();
    data->file = "test.controller";
    AnimLayer layer;
    layer.name = "Base";
    layer.states.push_back(NamedState("Idle"));
    for (const char* name : kTriggerNames) {
        // Read before the push, so it is the index the new parameter is about to get: 0 for Nose,
        // 13 for Choker.
        const int param = static_cast<int>(data->parameters.size());
        data->parameters.push_back(AnimParameter{name, ParameterType::Trigger, 0.0f});
        layer.states.push_back(NamedState(name));
        AnimTransition t;
        t.from = -1;
        // Idle occupies state 0, so a state's index is one above its parameter's: Nose is
        // parameter 0 and state 1.
        t.to = static_cast<int>(layer.states.size()) - 1;
        t.conditions.push_back(TransitionCondition{param, ConditionMode::If, 0.0f});
        layer.transitions.push_back(t);
    }
    // No transition reads this float, so it cannot move the machine between states.
    data->parameters.push_back(AnimParameter{"MeltTime", ParameterType::Float, 0.0f});
    data->layers.push_back(std::move(layer));
    return data;
}

// A mask carrier: the carrier object holds the number, the animator and the display; its
// child "Root" holds the four stage meshes.
struct MaskRig {
    // Without skins the skins array stays null, so Shape must not be called on such a rig.
    explicit MaskRig(bool withSkins = true) {
        game::AutoIndex::Count = 7;
        mask = world.Create("Mask");
        // The mask stays inactive while it is assembled, so its components start with their
        // references already filled in.
        mask->SetActive(false);
        mask->AddComponent<game::AutoIndex>();
        controller = mask->AddComponent<AnimationController>();
        controller->SetControllerData(TriggerController());
        root = world.Create("Root", mask);
        const char* names[] = {"Default", "Eye", "Lips", "Nose"};
        auto mesh = testsupport::BlankFaceMesh();
        for (int i = 0; i < 4; ++i) {
            stages[i] = world.Create(names[i], root);
            stages[i]->SetActive(i == 0);
            if (withSkins) {
                skins[i] = stages[i]->AddComponent<SkinnedMeshRenderer>();
                skins[i]->SetSharedMesh(mesh);
            }
        }
        anim = mask->AddComponent<MaskAnimator>();
        anim->defaultMaskObj = stages[0];
        anim->eyeMaskObj = stages[1];
        anim->lipsMaskObj = stages[2];
        anim->noseMaskObj = stages[3];
        anim->lipstickMat = "test.mask.lipstick";
        hair = world.Create("Hair", root);
        hair->SetActive(false);
        anim->hairParent = hair;
        pieces = world.Create("Pieces");
        pieces->SetActive(false);  // the pieces are plain data here
        mask->SetActive(true);
        // This frame completes the start-up, including the lipstick offset reset at its end; tests
        // that set their own offset do so after the rig is built.
        world.Step();
    }

    // The piece takes the display's own number as carrier, so the display accepts it; a test
    // changes that number to address another mask.
    Collectable* Piece(CollectableType type, int index,
                       CollectableColor color = CollectableColor::Red) {
        auto* c = world.Create("piece", pieces)->AddComponent<Collectable>();
        c->collectableType = type;
        c->index = index;
        c->collectableColor = color;
        c->colliderAutoIndex = anim->selfIndex;
        return c;
    }
    // The announcement runs without stepping the world, so two picks in a row fall into the same
    // frame.
    void Pick(Collectable* c) {
        OrvGameBase::Events::InvokeEvent(EventName::AddCollactableToStack,
                                         Arg(static_cast<Component*>(c)));
    }
    float Shape(int renderer, int shape) const {
        return skins[renderer]->GetBlendShapeWeight(shape);
    }
    // The order is default, eye, lips, nose, and each flag is the stage's own, whatever the state
    // of its parents.
    std::vector<bool> StagesOn() const {
        std::vector<bool> on;
        for (auto* s : stages)
            on.push_back(s->ActiveSelf());
        return on;
    }
    std::string State() const { return controller->CurrentStateName(); }

    testsupport::TestWorld world;
    SceneObject* mask = nullptr;
    SceneObject* root = nullptr;
    SceneObject* stages[4] = {};
    SkinnedMeshRenderer* skins[4] = {};
    SceneObject* hair = nullptr;
    SceneObject* pieces = nullptr;
    MaskAnimator* anim = nullptr;
    AnimationController* controller = nullptr;
};

}  // namespace

TEST(MaskAnimator, EyesOnAFreshMaskSwitchStageSetShapePushAndTrigger) {
    MaskRig rig;
    ASSERT_EQ(rig.anim->selfIndex, 7);
    rig.Pick(rig.Piece(CollectableType::Eyes, 2));

    EXPECT_EQ(rig.StagesOn(), (std::vector<bool>{false, true, false, false}));
    // The shape goes to the eye, lips and nose meshes alike, so it is already right when one of
    // those stages appears later; the default mesh is left alone.
    for (int r = 1; r <= 3; ++r)
        EXPECT_FLOAT_EQ(rig.Shape(r, 2), 100.0f) << "renderer " << r;
    EXPECT_FLOAT_EQ(rig.Shape(0, 2), 0.0f);
    EXPECT_EQ(rig.anim->lastCollectables.size(), 1u);

    // The pulse grows the carrier to 1.2 and is back at 1 after 0.2 s.
    rig.world.Step(6);
    EXPECT_GT(rig.mask->LocalScale().x, 1.15f);
    EXPECT_EQ(rig.State(), "Eyes");
    // Eighteen steps in total are 0.3 s, past the end of the pulse.
    rig.world.Step(12);
    EXPECT_NEAR(rig.mask->LocalScale().x, 1.0f, 1e-4f);
}

TEST(MaskAnimator, MouthVariantsChooseTheirShapeAndClearTheOthers) {
    struct Case {
        int index;
        int shape;  // -1: none
    };
    // Index 0 is a mouth without a shape, so all three mouth shapes must read 0, while index 1
    // uses the shape numbered 0; that is why "none" is written as -1.
    const Case cases[] = {{0, -1}, {1, 0}, {2, 4}, {3, 5}};
    for (const Case& c : cases) {
        MaskRig rig;
        // A previous mouth with every mouth shape set must not leave one behind.
        for (int shape : {0, 4, 5})
            for (int r = 1; r <= 3; ++r)
                rig.skins[r]->SetBlendShapeWeight(shape, 100.0f);
        rig.Pick(rig.Piece(CollectableType::Mouth, c.index));

        EXPECT_EQ(rig.StagesOn(), (std::vector<bool>{false, false, true, false}))
            << "index " << c.index;
        for (int shape : {0, 4, 5}) {
            for (int r = 1; r <= 3; ++r) {
                EXPECT_FLOAT_EQ(rig.Shape(r, shape), shape == c.shape ? 100.0f : 0.0f)
                    << "index " << c.index << " shape " << shape << " renderer " << r;
            }
        }
        // The index is remembered for the shapeless mouth too, and that mouth is stacked like the
        // others.
        EXPECT_EQ(rig.anim->lastSelectedLips, c.index);
        EXPECT_EQ(rig.anim->lastCollectables.size(), 1u) << "index " << c.index;
    }
}

TEST(MaskAnimator, SecondMouthReplacesTheFirstAndBothStayOnTheStack) {
    MaskRig rig;
    rig.Pick(rig.Piece(CollectableType::Mouth, 2));
    rig.Pick(rig.Piece(CollectableType::Mouth, 3));
    // Shape 4 belongs to the first mouth (index 2) and shape 5 to the second (index 3), so the
    // replacement must clear one and set the other.
    EXPECT_FLOAT_EQ(rig.Shape(3, 4), 0.0f);
    EXPECT_FLOAT_EQ(rig.Shape(3, 5), 100.0f);
    EXPECT_EQ(rig.anim->lastCollectables.size(), 2u);
}

TEST(MaskAnimator, NoseVariantsMapToShapesSixToNine) {
    for (int index = 0; index <= 4; ++index) {
        MaskRig rig;
        rig.Pick(rig.Piece(CollectableType::Nose, index));
        EXPECT_EQ(rig.StagesOn(), (std::vector<bool>{false, false, false, true}));
        for (int shape = 6; shape <= 9; ++shape) {
            // The shape is the index plus 5, so index 1 gives 6 and index 4 gives 9. Index 0 gives
            // 5, which lies outside the loop, so all four nose shapes must then be 0.
            EXPECT_FLOAT_EQ(rig.Shape(2, shape), shape == index + 5 ? 100.0f : 0.0f)
                << "index " << index << " shape " << shape;
        }
    }
}

TEST(MaskAnimator, HairGrowsInAfterItsDelayAndSettlesAtFullSize) {
    MaskRig rig;
    // Starting from full size makes the drop to zero at the pick visible.
    rig.hair->SetLocalScale(Vec3(1.0f));
    rig.Pick(rig.Piece(CollectableType::Hair, 0));
    EXPECT_EQ(rig.hair->LocalScale(), Vec3(0.0f));
    EXPECT_FALSE(rig.hair->ActiveSelf()) << "shown only when the grow starts";
    rig.world.Step(9);  // 0.15 s: past the 0.1 s delay
    EXPECT_TRUE(rig.hair->ActiveSelf());
    // One more second is enough for the growth to finish.
    rig.world.Step(60);
    EXPECT_NEAR(rig.hair->LocalScale().x, 1.0f, 1e-4f);
    EXPECT_EQ(rig.anim->lastCollectables.size(), 1u);
}

TEST(MaskAnimator, HairRecolourFiresTheTriggerButDoesNotGrowOrStack) {
    MaskRig rig;
    rig.hair->SetLocalScale(Vec3(1.0f));
    // An index of -1 marks a change of colour without a new hairstyle.
    rig.Pick(rig.Piece(CollectableType::Hair, -1, CollectableColor::Blue));
    // Half a second is well past the 0.1 s delay, so a growth started by mistake would show by
    // now.
    rig.world.Step(30);
    EXPECT_EQ(rig.hair->LocalScale(), Vec3(1.0f));
    EXPECT_FALSE(rig.hair->ActiveSelf());
    EXPECT_TRUE(rig.anim->lastCollectables.empty());
    EXPECT_EQ(rig.State(), "Hair");
}

TEST(MaskAnimator, LipstickColoursSelectAtlasRowsAndNeverStack) {
    struct Case {
        CollectableColor color;
        float row;  // expected offset y; 7 means unchanged
    };
    // Each listed colour moves the offset down by a quarter of the texture: red 0, blue -0.25,
    // pink -0.5, brown -0.75. The remaining colours have no row and must leave the offset alone.
    const Case cases[] = {{CollectableColor::Red, 0.0f},      {CollectableColor::Blue, -0.25f},
                          {CollectableColor::Pink, -0.5f},    {CollectableColor::Brown, -0.75f},
                          {CollectableColor::Black, 7.0f},    {CollectableColor::Yellow, 7.0f},
                          {CollectableColor::Undefined, 7.0f}};
    for (const Case& c : cases) {
        MaskRig rig;
        auto mat = Material::Shared("test.mask.lipstick");
        // Written after the rig's first frame, which would have reset it. No row uses 7, so an
        // untouched offset cannot be mistaken for a chosen one.
        mat->SetTextureOffset("_BaseMap", Vec2(0.0f, 7.0f));
        rig.Pick(rig.Piece(CollectableType::Lipstick, 0, c.color));
        EXPECT_FLOAT_EQ(mat->GetTextureOffset("_BaseMap").y, c.row)
            << "colour " << static_cast<int>(c.color);
        EXPECT_TRUE(rig.anim->lastCollectables.empty());
        rig.world.Step();
        // Lipstick fires no trigger, so the machine is still in its first state after a step.
        EXPECT_EQ(rig.State(), "Idle");
    }
}

TEST(MaskAnimator, StartUpResetsTheLipstickOffsetAtTheEndOfTheFirstFrame) {
    // Shared materials are found by name, so this offset is still there when the rig starts and
    // must be overwritten by it.
    Material::Shared("test.mask.lipstick")->SetTextureOffset("_BaseMap", Vec2(0.0f, -0.5f));
    MaskRig rig;  // steps one frame
    EXPECT_EQ(Material::Shared("test.mask.lipstick")->GetTextureOffset("_BaseMap"), Vec2(0.0f));
    EXPECT_EQ(rig.anim->animator.Get(), rig.controller) << "falls back to its own controller";
}

TEST(MaskAnimator, IgnoresOtherCarriersOtherKindsAndNonPieces) {
    MaskRig rig;
    auto* other = rig.Piece(CollectableType::Eyes, 1);
    // One above the rig's own number, so the event names a mask that is not this one.
    other->colliderAutoIndex = rig.anim->selfIndex + 1;
    rig.Pick(other);
    // These two are addressed to this mask, but their kinds are not worn on the face.
    rig.Pick(rig.Piece(CollectableType::Dollar, 0));
    rig.Pick(rig.Piece(CollectableType::Mask, 0));
    // The number equals the mask's own index, yet it is no component and must not be taken for a
    // piece; neither must an empty argument.
    OrvGameBase::Events::InvokeEvent(EventName::AddCollactableToStack, Arg(7));
    OrvGameBase::Events::InvokeEvent(EventName::AddCollactableToStack, Arg());
    // A trigger set by mistake would change the state in this step.
    rig.world.Step();
    EXPECT_EQ(rig.StagesOn(), (std::vector<bool>{true, false, false, false}));
    EXPECT_TRUE(rig.anim->lastCollectables.empty());
    EXPECT_EQ(rig.State(), "Idle");
}

TEST(MaskAnimator, SelectorPiecesStackAndTriggerByTheirName) {
    MaskRig rig;
    // The rig assigns no selectors, so stacking and triggering must work without them.
    rig.Pick(rig.Piece(CollectableType::Earings, 0));
    rig.world.Step();
    EXPECT_EQ(rig.State(), "Earings");
    rig.Pick(rig.Piece(CollectableType::Glasses, 1));
    rig.world.Step();
    EXPECT_EQ(rig.State(), "Glasses");
    EXPECT_EQ(rig.anim->lastCollectables.size(), 2u);
    EXPECT_EQ(rig.StagesOn(), (std::vector<bool>{true, false, false, false}));
}

TEST(MaskAnimator, ANewPickUpClearsTriggersLeftFromAnEarlierOneInTheSameFrame) {
    MaskRig rig;
    rig.Pick(rig.Piece(CollectableType::Eyes, 0));
    // No step lies between the two picks, so the eyes trigger is still waiting when the mouth
    // arrives.
    rig.Pick(rig.Piece(CollectableType::Mouth, 0));
    rig.world.Step();
    EXPECT_EQ(rig.State(), "Mouth");
    // A leftover trigger might be taken one frame late, so the state is read a second time.
    rig.world.Step();
    EXPECT_EQ(rig.State(), "Mouth") << "the eyes trigger must not be pending";
}

TEST(MaskAnimator, DressingWithoutAnimatorPlayShowsPiecesButPlaysNoTrigger) {
    MaskRig rig;
    // This flag holds back the trigger alone; the stage and the stack still change.
    rig.anim->playAnimator = false;
    rig.Pick(rig.Piece(CollectableType::Eyes, 2));
    rig.world.Step();
    EXPECT_TRUE(rig.stages[1]->ActiveSelf());
    EXPECT_EQ(rig.anim->lastCollectables.size(), 1u);
    EXPECT_EQ(rig.State(), "Idle");
}

TEST(MaskAnimator, StagesWithoutSkinnedMeshStillSwitch) {
    MaskRig rig(/*withSkins=*/false);
    EXPECT_FALSE(rig.anim->skinnedMeshRenderer1.IsSet());
    rig.Pick(rig.Piece(CollectableType::Nose, 3));
    rig.Pick(rig.Piece(CollectableType::Eyes, 2));
    // The eyes add their stage without hiding the nose stage shown just before, so two stages are
    // on.
    EXPECT_EQ(rig.StagesOn(), (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(rig.anim->lastCollectables.size(), 2u);
}

TEST(MaskAnimator, WithoutAnAutoIndexItReportsAndShowsNothing) {
    testsupport::TestWorld world;
    SceneObject* mask = world.Create("Numberless");
    auto* anim = mask->AddComponent<MaskAnimator>();
    world.Step();
    EXPECT_TRUE(world.Log().Contains("MaskAnimator on 'Numberless'"));
    EXPECT_TRUE(world.Log().Contains("selfIndex"));
    SceneObject* holder = world.Create("holder");
    // The inactive holder keeps the piece as plain data, so the announcement below is the sole
    // thing the display could react to.
    holder->SetActive(false);
    auto* c = holder->AddComponent<Collectable>();
    c->collectableType = CollectableType::Glasses;
    // Zero would match a display that had quietly kept 0 as its number, so this checks that a
    // numberless one does not react.
    c->colliderAutoIndex = 0;
    OrvGameBase::Events::InvokeEvent(EventName::AddCollactableToStack,
                                     Arg(static_cast<Component*>(c)));
    EXPECT_TRUE(anim->lastCollectables.empty());
}
