// The art's templates and animation files, loaded from the game's assets folder the way the
// levels load them: every field the mask components need is wired, and a pick-up shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/AnimationController.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/ControllerData.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/AssetFolder.h"
#include "engine/scene/SceneLoader.h"
#include "framework/Events.h"
#include "game/art/FaceAtlas.h"
#include "game/art/FaceMeshBuilder.h"
#include "game/mask/AutoIndex.h"
#include "game/mask/Collectable.h"
#include "game/mask/CollectableSelector.h"
#include "game/mask/Collector.h"
#include "game/mask/ItemValueCounter.h"
#include "game/mask/JiggleController.h"
#include "game/mask/ManualCollectableAdder.h"
#include "game/mask/MaskAnimator.h"
#include "game/mask/MaterialSelector.h"
#include "game/mask/PlayerController.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using game::Collectable;
using game::CollectableColor;
using game::CollectableSelector;
using game::CollectableType;
using game::MaskAnimator;
using OrvGameBase::EventName;

namespace {

// Loads the shipped assets into a fresh world for each test. The loader and the animation system
// get the folder before anything is instantiated, and the material template is placed ahead of
// whatever template a test makes.
class ArtTemplates : public ::testing::Test {
protected:
    void SetUp() override {
        assets_ = std::make_shared<AssetFolder>(MASKRUN_ASSETS_DIR);
        SceneLoader(assets_).Install(world_.Rt());
        world_.Rt().Service<AnimationSystem>().SetAssets(assets_);
        world_.Rt().Instantiate(AssetRef{"templates/ArtMaterials.template"});
    }

    // Steps two frames before handing the object over, so that tests look at it after its
    // components have run. The result of Instantiate is passed on unchecked, which leaves the null
    // check to the caller.
    SceneObject* Make(const std::string& path) {
        SceneObject* o = world_.Rt().Instantiate(AssetRef{path});
        world_.Step(2);
        return o;
    }

    std::shared_ptr<AssetFolder> assets_;
    testsupport::TestWorld world_;
};

struct SelectorField {
    // A pointer to member, so one loop can read each selector of a mask through a->*f.field
    // instead of repeating the checks per field.
    Ref<CollectableSelector> MaskAnimator::*field;
    CollectableType type;
    size_t variants;  // at least
};

const SelectorField kSelectors[] = {
    {&MaskAnimator::beardSelector, CollectableType::Beard, 2},
    {&MaskAnimator::earSelector, CollectableType::Ears, 2},
    // Eye pieces come in variants 0-2 (2 is the big-eyes look), so the eye selector needs three.
    {&MaskAnimator::eyeSelector, CollectableType::Eyes, 3},
    {&MaskAnimator::eyebrowSelector, CollectableType::Eyebrows, 2},
    {&MaskAnimator::hairSelector, CollectableType::Hair, 2},
    {&MaskAnimator::earingsSelector, CollectableType::Earings, 2},
    {&MaskAnimator::glassesSelector, CollectableType::Glasses, 2},
    {&MaskAnimator::hatSelector, CollectableType::Hat, 2},
    {&MaskAnimator::piercingSelector, CollectableType::Piercing, 2},
    {&MaskAnimator::bandanaSelector, CollectableType::Bandana, 2},
    {&MaskAnimator::chokerSelector, CollectableType::Choker, 2},
};

// Checks everything a mask template must wire, for the runner's mask and the course mask alike;
// runnersMask only decides what isPlayer must be. A failing ASSERT leaves this helper but not the
// test that called it.
void ExpectMaskWired(SceneObject* mask, bool runnersMask) {
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->Tag(), "Player");
    ASSERT_NE(mask->GetComponent<game::AutoIndex>(), nullptr);
    auto* body = mask->GetComponent<RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isKinematic);
    auto* collider = mask->GetComponent<Collider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_FALSE(collider->isTrigger);
    EXPECT_NE(mask->GetComponent<game::ItemValueCounter>(), nullptr);

    auto* a = mask->GetComponent<MaskAnimator>();
    ASSERT_NE(a, nullptr);
    const Ref<SceneObject> stages[] = {a->defaultMaskObj, a->eyeMaskObj, a->lipsMaskObj,
                                       a->noseMaskObj};
    // Both arrays follow the order of FaceMeshBuilder::Stage: the loop casts the index to that
    // enum, so entry 1 must be the eye stage in both, 2 the lips and 3 the nose. Reordering one
    // list alone breaks the match.
    const Ref<SkinnedMeshRenderer> targets[] = {a->skinnedMeshRenderer0, a->skinnedMeshRenderer1,
                                                a->skinnedMeshRenderer2, a->skinnedMeshRenderer3};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("stage " + std::to_string(i));
        ASSERT_TRUE(stages[i]);
        auto* r = stages[i]->GetComponent<SkinnedMeshRenderer>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(targets[i].Get(), r);
        EXPECT_EQ(r->mesh,
                  game::FaceMeshBuilder::MeshName(static_cast<game::FaceMeshBuilder::Stage>(i)));
        EXPECT_EQ(r->BlendShapeCount(), game::FaceMeshBuilder::kShapeCount);
        // The four stages share one material, so a lipstick change shows whichever stage is
        // active.
        EXPECT_EQ(r->material, a->lipstickMat);
        EXPECT_EQ(stages[i]->ActiveSelf(), i == 0);  // a fresh mask is plain
    }
    const auto lipstick = Material::Shared(a->lipstickMat);
    EXPECT_EQ(lipstick->texture, game::FaceAtlas::kTextureName);
    // The scale must be the atlas's own, because a lipstick colour is picked by moving the texture
    // offset, as PickUpsDressTheMask checks.
    EXPECT_EQ(lipstick->GetTextureScale("_BaseMap"), game::FaceAtlas::TextureScale());
    ASSERT_TRUE(a->animator);
    EXPECT_NE(a->animator->Data(), nullptr) << "the mask's controller did not load";
    ASSERT_TRUE(a->hairParent);

    // Lives outside the loops, so a piece used twice is caught even when the two uses are in
    // different variants or different selectors.
    std::set<const SceneObject*> shown;
    for (const SelectorField& f : kSelectors) {
        SCOPED_TRACE(game::CollectableTypeName(f.type));
        const Ref<CollectableSelector>& s = a->*f.field;
        ASSERT_TRUE(s);
        EXPECT_EQ(s->collectableType, f.type);
        ASSERT_GE(s->collectableSets.size(), f.variants);
        for (const auto& set : s->collectableSets) {
            ASSERT_EQ(set.collectables.size(), 6u);  // one per colour, Red to Brown
            // Starts empty for each variant: the six colours of one variant must differ, while two
            // variants may share materials. Six inserts leave a size of 6 only if no name repeats.
            std::set<std::string> materials;
            for (const auto& piece : set.collectables) {
                ASSERT_TRUE(piece);
                // A fresh mask wears nothing, so every piece has to start switched off.
                EXPECT_FALSE(piece->ActiveSelf());
                EXPECT_TRUE(shown.insert(piece.Get()).second) << "an object serves twice";
                auto* r = piece->GetComponent<MeshRenderer>();
                ASSERT_NE(r, nullptr);
                materials.insert(r->material);
            }
            EXPECT_EQ(materials.size(), 6u) << "two colours look the same";
        }
    }
    // The hair pieces sit under the hair root, which grows them in.
    for (const auto& set : a->hairSelector->collectableSets)
        for (const auto& piece : set.collectables)
            EXPECT_TRUE(piece->IsDescendantOf(a->hairParent.Get()));

    auto* j = mask->GetComponent<game::JiggleController>();
    ASSERT_NE(j, nullptr);
    ASSERT_TRUE(j->jiggleMask);
    ASSERT_TRUE(j->animMask);
    // These must be two separate objects, since the sway shows one while the other is hidden;
    // RibbonsSwayWhileTheMaskMoves checks that state.
    EXPECT_NE(j->jiggleMask.Get(), j->animMask.Get());
    // The jiggle component and the animator each keep their own reference to the hair root, and
    // both must name the same object.
    EXPECT_EQ(j->hairParent.Get(), a->hairParent.Get());
    ASSERT_FALSE(j->rigs.empty());
    for (const auto& bone : j->rigs) {
        ASSERT_TRUE(bone);
        // A bone outside the swaying copy of the mask would swing without being seen on it.
        EXPECT_TRUE(bone->IsDescendantOf(j->jiggleMask.Get()));
    }
    EXPECT_EQ(j->isPlayer, runnersMask);

    auto* colours = mask->GetComponent<game::MaterialSelector>();
    ASSERT_NE(colours, nullptr);
    EXPECT_GE(colours->mat.size(), 2u);
    ASSERT_FALSE(colours->meshRendererList.empty());
    for (const auto& r : colours->meshRendererList)
        EXPECT_TRUE(r);
}

TEST_F(ArtTemplates, RunnersMaskHasEveryFieldWired) {
    ExpectMaskWired(Make("templates/Mask.template"), true);
}

// Runs the shared mask checks and adds what makes a mask on the course something to collect: a
// Collectable of type Mask and a ManualCollectableAdder.
TEST_F(ArtTemplates, CourseMaskIsACollectableMask) {
    SceneObject* mask = Make("templates/CourseMask.template");
    ExpectMaskWired(mask, false);
    auto* c = mask->GetComponent<Collectable>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->collectableType, CollectableType::Mask);
    EXPECT_FLOAT_EQ(c->physicalLength, 1.0f);
    EXPECT_NE(mask->GetComponent<game::ManualCollectableAdder>(), nullptr);
    // Its own lipstick: the runner's lipstick must not recolour the masks on the course.
    EXPECT_NE(mask->GetComponent<MaskAnimator>()->lipstickMat,
              Make("templates/Mask.template")->GetComponent<MaskAnimator>()->lipstickMat);
}

TEST_F(ArtTemplates, RunnerCarriesThePlayersMask) {
    SceneObject* runner = Make("templates/Runner.template");
    ASSERT_NE(runner, nullptr);
    EXPECT_NE(runner->Tag(), "Player");  // only the mask picks pieces up
    auto* pc = runner->GetComponent<game::PlayerController>();
    ASSERT_NE(pc, nullptr);
    EXPECT_GT(pc->moveSpeed, 0.0f);
    EXPECT_GT(pc->steeringSpeed, 0.0f);
    EXPECT_NE(runner->GetComponent<game::Collector>(), nullptr);
    ASSERT_NE(runner->GetComponent<RigidBody>(), nullptr);
    EXPECT_TRUE(runner->GetComponent<RigidBody>()->isKinematic);
    // Looked up by name, so renaming this child in the runner template breaks the test even if the
    // wiring is intact.
    SceneObject* mask = runner->Find("Runner Mask");
    ASSERT_NE(mask, nullptr);
    ExpectMaskWired(mask, true);
}

// Records each bone's rotation at rest, drives the mask for 60 frames, then takes the largest
// swing found among the bones. One ribbon that moves is enough to pass.
TEST_F(ArtTemplates, RibbonsSwayWhileTheMaskMoves) {
    SceneObject* mask = Make("templates/Mask.template");
    auto* j = mask->GetComponent<game::JiggleController>();
    ASSERT_TRUE(j->jiggleActive) << "the runner's mask sways from the start";
    EXPECT_TRUE(j->jiggleMask->ActiveInScene());
    EXPECT_FALSE(j->animMask->ActiveInScene());
    std::vector<Quat> rest;
    for (const auto& bone : j->rigs)
        rest.push_back(bone->LocalRotation());
    // Run and steer: a second forward at 7 units per second, swerving sideways.
    for (int f = 0; f < 60; ++f) {
        // Each frame adds 7/60, about 0.117 units, forward, so the last frame (f = 59) is at about
        // 6.88. The sine swings 1.5 units to either side and repeats about every 21 frames, which
        // gives nearly three full swerves.
        mask->SetPosition({std::sin(f * 0.3f) * 1.5f, 0, f * 7.0f / 60.0f});
        world_.Step();
    }
    float largest = 0;
    for (size_t i = 0; i < j->rigs.size(); ++i) {
        // The turn from rest to now is the current rotation times the inverse of the resting one.
        // A quaternion and its negative stand for the same rotation, so a small turn may be
        // measured as 355 degrees; the min below folds that to 5.
        const float angle =
            glm::degrees(glm::angle(j->rigs[i]->LocalRotation() * glm::inverse(rest[i])));
        largest = std::max(largest, std::min(angle, 360.0f - angle));
    }
    EXPECT_GT(largest, 3.0f) << "no ribbon bone swung: " << largest;
}

// A pick-up announced for the mask, as a piece's trigger announces it.
void Announce(Collectable* piece) {
    // The cast decides the pointer type the argument is built with: Component*, not Collectable*.
    // A listener that asks for the value by type depends on this.
    OrvGameBase::Events::InvokeEvent(EventName::AddCollactableToStack,
                                     Arg(static_cast<Component*>(piece)));
}

TEST_F(ArtTemplates, PickUpsDressTheMask) {
    SceneObject* mask = Make("templates/Mask.template");
    auto* a = mask->GetComponent<MaskAnimator>();
    // Copied into each piece's colliderAutoIndex below, which ties the pick-up to this mask.
    const int self = mask->GetComponent<game::AutoIndex>()->selfIndex;
    auto piece = [&](CollectableType type, int index, CollectableColor colour) {
        auto* c = world_.Create("piece")->AddComponent<Collectable>();
        c->collectableType = type;
        c->index = index;
        c->collectableColor = colour;
        c->colliderAutoIndex = self;
        return c;
    };
    // Three kinds of change are announced in one go: a face stage with a blend shape, an attached
    // piece, and a material offset. They are checked together after two frames.
    Announce(piece(CollectableType::Eyes, 2, CollectableColor::Red));
    Announce(piece(CollectableType::Glasses, 1, CollectableColor::Blue));
    Announce(piece(CollectableType::Lipstick, 0, CollectableColor::Pink));
    world_.Step(2);

    EXPECT_FALSE(a->defaultMaskObj->ActiveSelf());
    EXPECT_TRUE(a->eyeMaskObj->ActiveSelf());
    // Renderer 1 belongs to the eye stage. The eye piece had index 2, so shape 2 must stand at the
    // full weight of 100.
    EXPECT_FLOAT_EQ(a->skinnedMeshRenderer1->GetBlendShapeWeight(2), 100.0f);
    ASSERT_TRUE(a->glassesSelector->lastCollected);
    // The object's name is made of type, variant and colour: Glasses, 1 and Blue give
    // "Glasses1_Blue". The mesh name checked below has no colour, as the colours of a variant
    // differ by material.
    EXPECT_EQ(a->glassesSelector->lastCollected->Name(), "Glasses1_Blue");
    EXPECT_TRUE(a->glassesSelector->lastCollected->ActiveInScene());
    EXPECT_EQ(a->glassesSelector->lastCollected->GetComponent<MeshRenderer>()->mesh,
              "PieceGlasses1");
    // The offset is read from the shared material by name, the same one the four stage renderers
    // use.
    EXPECT_EQ(Material::Shared(a->lipstickMat)->GetTextureOffset("_BaseMap"),
              game::FaceAtlas::OffsetOf(game::FaceAtlas::Lipstick::Pink));
}

TEST_F(ArtTemplates, CoursePiecesAndThrownFeaturesAreReady) {
    // Each name serves twice, as the template's file name and as the text CollectableTypeName must
    // give for the piece's type, so a template with the wrong type fails here.
    const char* const pieces[] = {"Eyes",     "Mouth",   "Nose",    "Eyebrows", "Hair",
                                  "Beard",    "Ears",    "Earings", "Glasses",  "Hat",
                                  "Piercing", "Bandana", "Choker",  "Lipstick", "Dollar"};
    for (const char* name : pieces) {
        SCOPED_TRACE(name);
        SceneObject* p = Make(std::string("templates/pieces/") + name + ".template");
        ASSERT_NE(p, nullptr);
        auto* c = p->GetComponent<Collectable>();
        ASSERT_NE(c, nullptr);
        EXPECT_STREQ(game::CollectableTypeName(c->collectableType), name);
        // Either flag will do, but one must be set, or a collected piece would have nothing
        // telling it to leave the course.
        EXPECT_TRUE(c->destroyOnCollect || c->disableOnCollect);
        ASSERT_TRUE(c->meshEffect);
        EXPECT_FALSE(c->materialEffect.empty());
        auto* trigger = p->GetComponent<Collider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->isTrigger);
        EXPECT_EQ(p->GetComponent<RigidBody>(), nullptr);  // a static volume
    }
    // Unlike the pieces above, thrown features are moved by physics, so they need a body that is
    // not kinematic and that gravity pulls.
    for (const std::string kind :
         {"Mouth0", "Mouth1", "Mouth2", "Mouth3", "Nose0", "Nose1", "Nose2", "Nose3", "Nose4"}) {
        SCOPED_TRACE(kind);
        SceneObject* t = Make("templates/thrown/" + kind + ".template");
        ASSERT_NE(t, nullptr);
        auto* body = t->GetComponent<RigidBody>();
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->isKinematic);
        EXPECT_TRUE(body->useGravity);
        EXPECT_NE(t->GetComponent<MeshRenderer>(), nullptr);
    }
}

TEST_F(ArtTemplates, PlaygroundSceneLoadsWithoutProblems) {
    // Compared with an empty list rather than tested with empty(), so a failure prints the
    // problems themselves.
    EXPECT_EQ(SceneLoader(assets_).Validate("scenes/Playground.scene"), std::vector<std::string>{});
    EXPECT_EQ(AnimationSystem::ValidateFiles(*assets_), std::vector<std::string>{});
}

// ---------------------------------------------------------------------------------------------

int ParameterIndex(const ControllerData& d, const std::string& name, ParameterType type) {
    for (size_t i = 0; i < d.parameters.size(); ++i)
        if (d.parameters[i].name == name && d.parameters[i].type == type)
            return static_cast<int>(i);
    return -1;
}

bool HasBehaviour(const AnimState& s, const std::string& type) {
    // The type pointer is tested before its name is read, so a behaviour without a type counts as
    // no match.
    return std::any_of(s.behaviours.begin(), s.behaviours.end(),
                       [&](const auto& b) { return b.type && b.type->name == type; });
}

// The state a trigger leads to from any state, or null.
const AnimState* TriggeredState(const ControllerData& d, int parameter) {
    // Only the first layer is searched, and it must exist. The first matching transition wins, and
    // the pointer returned points into d, so it is valid only as long as d is.
    const AnimLayer& layer = d.layers.front();
    for (const auto& t : layer.transitions) {
        // A negative target names no state; cast to size_t it would index far outside the list.
        if (t.to < 0) continue;
        for (const auto& c : t.conditions)
            if (c.parameter == parameter && c.mode == ConditionMode::If)
                return &layer.states[static_cast<size_t>(t.to)];
    }
    return nullptr;
}

TEST_F(ArtTemplates, MaskControllerAnswersEveryPickUpTrigger) {
    const auto d =
        ControllerData::Parse(assets_->Read("anim/Mask.controller"), "anim/Mask.controller");
    ASSERT_FALSE(d->layers.empty());
    const AnimLayer& layer = d->layers.front();
    // The default state serves as idle, and every trigger below must lead away from it and back.
    const AnimState& idle = layer.states[static_cast<size_t>(layer.defaultState)];
    EXPECT_TRUE(idle.behaviours.empty()) << "the idle state must not hold the sway back";
    EXPECT_GE(ParameterIndex(*d, "MeltTime", ParameterType::Float), 0);
    const char* const triggers[] = {"Eyes",     "Mouth",   "Nose",    "Eyebrows", "Hair",
                                    "Ears",     "Beard",   "Earings", "Glasses",  "Hat",
                                    "Piercing", "Bandana", "Choker",  "End"};
    for (const char* name : triggers) {
        SCOPED_TRACE(name);
        const int p = ParameterIndex(*d, name, ParameterType::Trigger);
        ASSERT_GE(p, 0);
        const AnimState* s = TriggeredState(*d, p);
        ASSERT_NE(s, nullptr);
        EXPECT_NE(s, &idle);
        ASSERT_TRUE(HasBehaviour(*s, "MaskStateBehaviour"));
        for (const auto& b : s->behaviours)
            if (b.type->name == "MaskStateBehaviour") {
                // The fallback is false, so a behaviour that leaves the field out fails just like
                // one that turns it off.
                EXPECT_EQ(b.fields.value("autoStartJiggle", false), true);
            }
        // A pick-up state returns to idle by itself.
        const bool returns = std::any_of(
            layer.transitions.begin(), layer.transitions.end(), [&](const AnimTransition& t) {
                // States are compared by address, which works because s points into this same
                // layer. The sign of from is tested first, since a negative one must not be used
                // as an index. Without an exit-time transition back, the mask would stay in the
                // pick-up state until another trigger came.
                return t.from >= 0 && &layer.states[static_cast<size_t>(t.from)] == s &&
                       t.hasExitTime && t.to == layer.defaultState;
            });
        EXPECT_TRUE(returns);
    }
}

TEST_F(ArtTemplates, RobotArmClipHandsTheHairOverDuringItsState) {
    const auto d = ControllerData::Parse(assets_->Read("anim/RobotArm.controller"),
                                         "anim/RobotArm.controller");
    EXPECT_GE(ParameterIndex(*d, "Type", ParameterType::Int), 0);
    const int go = ParameterIndex(*d, "Go", ParameterType::Trigger);
    ASSERT_GE(go, 0);
    // The loops do not stop at a match, so if several transitions wait for "Go", the last one
    // decides the state.
    const AnimState* give = nullptr;
    for (const auto& t : d->layers.front().transitions)
        for (const auto& c : t.conditions)
            if (c.parameter == go && t.to >= 0)
                give = &d->layers.front().states[static_cast<size_t>(t.to)];
    ASSERT_NE(give, nullptr);
    EXPECT_TRUE(HasBehaviour(*give, "RobotStateBehaviour"));
    ASSERT_GE(give->clip, 0);
    const AnimationClip& clip = d->clips[static_cast<size_t>(give->clip)];
    // Both start at -1 to mark an event as not found. A missing HairBegin fails the check for at
    // least 0, and a missing HairEnd fails the check against begin. What passes is 0 <= begin <
    // end <= clip length, so both events fall within the clip.
    float begin = -1, end = -1;
    for (const auto& e : clip.events) {
        if (e.method == "HairBegin") begin = e.time;
        if (e.method == "HairEnd") end = e.time;
    }
    EXPECT_GE(begin, 0.0f);
    EXPECT_GT(end, begin);
    EXPECT_LE(end, clip.length);

    // The robot template wires the arm, its piece and its hair.
    SceneObject* robot = Make("templates/HairRobot.template");
    ASSERT_NE(robot, nullptr);
    auto* c = robot->GetComponent<Collectable>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->collectableType, CollectableType::Hair);
    ASSERT_NE(robot->FirstChild(), nullptr);
    // The path is looked up below the robot's first child, so the arm must stay first in the
    // template and keep these two names.
    EXPECT_NE(robot->FirstChild()->Find("Shoulder/Hand"), nullptr);
}

}  // namespace
