/*
 * Checks how a mask display loses pieces, melts and plays its end animation. The rig builds a
 * numbered carrier with stage meshes, selectors and throw templates; Pick stacks a piece, and
 * Knock aims RemoveMaskParts at the carrier through the static TriggerAutoIndex. The stack shrinks
 * during the event, but the thrown body appears some frames later, so tests step the world before
 * looking for it. Melting is driven by calls to Melt, either directly or from a component on
 * physics steps, and is read back through meltTime, the tilt, the stages and the shapes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/AnimationController.h"
#include "engine/anim/ControllerData.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "framework/Easings.h"
#include "framework/Events.h"
#include "game/course/OrvEventTrigger.h"
#include "game/mask/AutoIndex.h"
#include "game/mask/Collectable.h"
#include "game/mask/CollectableSelector.h"
#include "game/mask/ItemValueCounter.h"
#include "game/mask/JiggleController.h"
#include "game/mask/MaskAnimator.h"
#include "game/mask/MeltSignal.h"
#include "game/mask/Throwables.h"
#include "tests/game/mask/BlankFaceMesh.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using game::Collectable;
using game::CollectableColor;
using game::CollectableSelector;
using game::CollectableType;
using game::MaskAnimator;
using OrvGameBase::EventName;

namespace {

// Builds a two-state machine whose transition refers to its trigger and target by index, so the
// End trigger must stay parameter 0 and the End state must stay state 1.
std::shared_ptr<const ControllerData> EndController() {
    auto data = std::make_shared<ControllerData>();
    data->file = "test.controller";
    data->parameters.push_back(AnimParameter{"End", ParameterType::Trigger, 0.0f});
    data->parameters.push_back(AnimParameter{"MeltTime", ParameterType::Float, 0.0f});
    AnimLayer layer;
    layer.name = "Base";
    AnimState idle;
    idle.name = "Idle";
    AnimState end;
    end.name = "End";
    layer.states = {idle, end};
    AnimTransition t;
    t.from = -1;
    t.to = 1;
    t.conditions.push_back(TransitionCondition{0, ConditionMode::If, 0.0f});
    layer.transitions.push_back(t);
    data->layers.push_back(std::move(layer));
    return data;
}

// The mask's forward tilt in degrees (negative: tipped forward), from its world rotation.
float Tilt(const SceneObject* o) {
    const float x = o->Euler().x;
    // Angles past half a turn are read as negative: 346 becomes 346 - 360 = -14, while values up
    // to 180 stay as they are.
    return x > 180.0f ? x - 360.0f : x;
}

struct RigOptions {
    bool withAnimator = true;
    bool inScene = false;  // built in a loaded scene, the carrier kept across loads
};

// A carrier ("Mask": number, animator, display) whose child "Root" holds the four stage
// meshes and one-variant selectors for eyes, glasses and hat. A template loader serves the
// thrown mouth and nose.
struct PieceLossRig {
    explicit PieceLossRig(RigOptions options = {}) {
        // The root object is named after the template's path, so a test can tell from a body's
        // name which template was thrown. Two paths misbehave on purpose: one fails to load and
        // the other loads without a body.
        world.Rt().SetTemplateLoader([](const AssetRef& asset) {
            ObjectTree tree;
            if (asset.path == "templates/Missing.template")
                throw std::runtime_error("templates/Missing.template: no such file");
            SceneObject* o = tree.Add(asset.path);
            if (asset.path != "templates/NoBody.template") o->AddComponent<RigidBody>();
            return tree;
        });
        // Scene A has to be loaded before objects are created, so that they belong to it and leave
        // with it when scene B replaces it.
        if (options.inScene) {
            world.Rt().SetBuildList({"scenes/A.scene", "scenes/B.scene"});
            world.Rt().SetSceneLoader([](const std::string&) { return ObjectTree{}; });
            world.Rt().LoadSceneNow(0);
        }
        game::AutoIndex::Count = 4;
        mask = world.Create("Mask");
        // Kept inactive until the references are filled in, so the components start on a complete
        // mask.
        mask->SetActive(false);
        mask->AddComponent<game::AutoIndex>();
        if (options.withAnimator) {
            controller = mask->AddComponent<AnimationController>();
            controller->SetControllerData(EndController());
        }
        root = world.Create("Root", mask);
        const char* names[] = {"Default", "Eye", "Lips", "Nose"};
        auto mesh = testsupport::BlankFaceMesh();
        for (int i = 0; i < 4; ++i) {
            stages[i] = world.Create(names[i], root);
            stages[i]->SetActive(i == 0);
            // Each stage sits 0.1 higher than the one before, so the position of a thrown copy
            // tells which stage it left from.
            stages[i]->SetLocalPosition(Vec3(0.0f, 0.1f * static_cast<float>(i), 0.5f));
            skins[i] = stages[i]->AddComponent<SkinnedMeshRenderer>();
            skins[i]->SetSharedMesh(mesh);
        }
        anim = mask->AddComponent<MaskAnimator>();
        anim->defaultMaskObj = stages[0];
        anim->eyeMaskObj = stages[1];
        anim->lipsMaskObj = stages[2];
        anim->noseMaskObj = stages[3];
        anim->eyeSelector = MakeSelector(CollectableType::Eyes, "EyeObj");
        anim->glassesSelector = MakeSelector(CollectableType::Glasses, "GlassesObj");
        anim->hatSelector = MakeSelector(CollectableType::Hat, "HatObj");
        pieces = world.Create("Pieces");
        pieces->SetActive(false);
        SceneObject* table = world.Create("Throwables");
        throwables = table->AddComponent<game::Throwables>();
        // The table holds two mouths and one nose, so mouth index 3 and nose index 2 lie beyond
        // it.
        throwables->throwableMouth = {{{{"templates/Mouth0.template"}}},
                                      {{{"templates/Mouth1.template"}}}};
        throwables->throwableNose = {{{{"templates/Nose0.template"}}}};
        // The mask is the one object kept; the pieces and the throwables stay behind with scene A.
        if (options.inScene) world.Rt().KeepAcrossLoads(mask);
        mask->SetActive(true);
        world.Step();
    }

    // Makes a selector with one set of one hidden object, so index 0 is its single variant. The
    // object is also filed under its kind in the shown map, so a second selector of the same kind
    // would replace the first one's entry.
    CollectableSelector* MakeSelector(CollectableType type, const std::string& objName) {
        SceneObject* holder = world.Create(objName + "Selector", root);
        auto* s = holder->AddComponent<CollectableSelector>();
        s->collectableType = type;
        SceneObject* o = world.Create(objName, holder);
        o->SetLocalPosition(Vec3(0.25f, 1.0f, 0.0f));
        o->SetActive(false);
        // The selector's set type has this name for all kinds; here it holds eyes, glasses and a
        // hat.
        CollectableSelector::Hair set;
        set.collectables.emplace_back(o);
        s->collectableSets.push_back(set);
        shown[type] = o;
        return s;
    }

    Collectable* Piece(CollectableType type, int index) {
        auto* c = world.Create("piece", pieces)->AddComponent<Collectable>();
        c->collectableType = type;
        c->index = index;
        c->collectableColor = CollectableColor::Red;
        c->colliderAutoIndex = anim->selfIndex;
        return c;
    }
    // Announces the piece at once and returns it, so a test can later destroy it or compare it
    // with what other components report.
    Collectable* Pick(CollectableType type, int index) {
        Collectable* c = Piece(type, index);
        OrvGameBase::Events::InvokeEvent(EventName::AddCollactableToStack,
                                         Arg(static_cast<Component*>(c)));
        return c;
    }
    // Lets the pick-up pulse (which scales the carrier, and so moves the stages) finish.
    void Settle() { world.Step(15); }
    // The number must be set before the event goes out, since the display uses it to tell whether
    // the request is meant for its mask.
    void Knock(const Arg& arg = Arg()) {
        game::OrvEventTrigger::TriggerAutoIndex = anim->selfIndex;
        OrvGameBase::Events::InvokeEvent(EventName::RemoveMaskParts, arg);
    }
    // Bodies of the thrown copies now in the scene, by object name.
    std::vector<RigidBody*> Thrown() { return world.Rt().FindComponents<RigidBody>(); }
    RigidBody* ThrownNamed(const std::string& name) {
        for (auto* b : Thrown())
            if (b->Owner()->Name() == name) return b;
        return nullptr;
    }
    // Steps until a body appears (at most `frames`), returning it.
    RigidBody* StepUntilThrown(int frames = 12) {
        for (int i = 0; i < frames; ++i) {
            world.Step();
            if (!Thrown().empty()) return Thrown().front();
        }
        return nullptr;
    }
    float Shape(int renderer, int shape) const {
        return skins[renderer]->GetBlendShapeWeight(shape);
    }
    std::vector<bool> StagesOn() const {
        std::vector<bool> on;
        for (auto* s : stages)
            on.push_back(s->ActiveSelf());
        return on;
    }

    testsupport::TestWorld world;
    SceneObject* mask = nullptr;
    SceneObject* root = nullptr;
    SceneObject* stages[4] = {};
    SkinnedMeshRenderer* skins[4] = {};
    SceneObject* pieces = nullptr;
    std::map<CollectableType, SceneObject*> shown;
    MaskAnimator* anim = nullptr;
    // Stays null when the rig is built without an animator.
    AnimationController* controller = nullptr;
    game::Throwables* throwables = nullptr;
};

}  // namespace

TEST(MaskPieceLoss, KnockOffsRunNewestFirstOnePerEvent) {
    PieceLossRig rig;
    rig.Pick(CollectableType::Eyes, 0);
    rig.Pick(CollectableType::Glasses, 0);
    rig.Pick(CollectableType::Hat, 0);
    SceneObject* eye = rig.shown[CollectableType::Eyes];
    SceneObject* glasses = rig.shown[CollectableType::Glasses];
    SceneObject* hat = rig.shown[CollectableType::Hat];
    ASSERT_TRUE(eye->ActiveSelf() && glasses->ActiveSelf() && hat->ActiveSelf());

    rig.Knock();
    // A tenth of a second is enough for the knocked-off object to be hidden and its copy to
    // appear.
    rig.world.Step(6);
    EXPECT_FALSE(hat->ActiveSelf());
    EXPECT_TRUE(glasses->ActiveSelf());
    EXPECT_NE(rig.ThrownNamed("HatObj"), nullptr);

    rig.Knock();
    rig.world.Step(6);
    EXPECT_FALSE(glasses->ActiveSelf());
    EXPECT_TRUE(eye->ActiveSelf());
    // The eyes are still worn, so losing the glasses leaves the eye stage on.
    EXPECT_EQ(rig.StagesOn(), (std::vector<bool>{false, true, false, false}));

    rig.Knock();
    rig.world.Step(6);
    EXPECT_FALSE(eye->ActiveSelf());
    // With the last piece gone the mask returns to its default stage.
    EXPECT_EQ(rig.StagesOn(), (std::vector<bool>{true, false, false, false}));
    EXPECT_NE(rig.ThrownNamed("EyeObj"), nullptr);
    EXPECT_TRUE(rig.anim->lastCollectables.empty());
    // The selectors keep their variant, so a recolour brings the piece back.
    EXPECT_EQ(rig.anim->hatSelector->lastSelectedIndex, 0);
}

TEST(MaskPieceLoss, GivenForceWincesLeftAndThrowsWithTheMasksForwardMotion) {
    PieceLossRig rig;
    rig.Pick(CollectableType::Glasses, 0);
    rig.Settle();
    // The carrier runs forward and sideways; the sideways part must not carry into the throw.
    auto moveAndStep = [&rig] {
        // At 60 frames a second this is 6 units per second forward and 3 sideways.
        rig.mask->SetPosition(rig.mask->Position() + Vec3(0.05f, 0.0f, 0.1f));
        rig.world.Step();
    };
    // The moves before the knock give the display a forward motion to measure.
    moveAndStep();
    moveAndStep();
    rig.Knock(Arg(Vec3(-2.0f, 1.0f, 0.0f)));
    RigidBody* body = nullptr;
    float winceLeft = 0.0f;
    for (int i = 0; i < 12 && !body; ++i) {
        moveAndStep();
        winceLeft = std::max(winceLeft, rig.Shape(0, 10));
        body = rig.ThrownNamed("GlassesObj");
    }
    ASSERT_NE(body, nullptr);
    const Vec3 v = body->Velocity();
    // Glasses leave at twice the force: -2 becomes -4 and 1 becomes 2. The sideways 3 units per
    // second must leave no trace in x.
    EXPECT_NEAR(v.x, -4.0f, 1e-3f);
    EXPECT_NEAR(v.y, 2.0f, 1e-3f);
    // Three quarters of the forward speed are added, 0.75 * 6 = 4.5, as the force itself has no z
    // part.
    EXPECT_NEAR(v.z, 0.75f * 6.0f, 1e-2f);
    EXPECT_GT(winceLeft, 0.0f);
    // A force to the left uses shape 10; shape 11 is the other side and must stay at rest.
    EXPECT_FLOAT_EQ(rig.Shape(0, 11), 0.0f);

    // The wince peaks at 100 on all four meshes and falls back down within about a second.
    float peak[4] = {};
    for (int i = 0; i < 70; ++i) {
        rig.world.Step();
        for (int r = 0; r < 4; ++r)
            peak[r] = std::max(peak[r], rig.Shape(r, 10));
    }
    for (int r = 0; r < 4; ++r) {
        EXPECT_FLOAT_EQ(peak[r], 100.0f) << "renderer " << r;
        // A remainder of up to 200 / 60, about 3.33, is accepted instead of an exact zero.
        EXPECT_LT(rig.Shape(r, 10), 200.0f / 60.0f + 1e-3f) << "renderer " << r;
    }
}

TEST(MaskPieceLoss, ThrownCopyIsAFreeBodyWithAPlainMeshAndLivesOneSecond) {
    PieceLossRig rig;
    SceneObject* glasses = rig.shown[CollectableType::Glasses];
    // The shown object gets a skinned mesh, so the copy has to move its mesh and material over to
    // a plain renderer.
    auto* skin = glasses->AddComponent<SkinnedMeshRenderer>();
    auto mesh = testsupport::BlankFaceMesh();
    skin->SetSharedMesh(mesh);
    auto material = Material::Shared("test.glasses");
    skin->SetSharedMaterial(material);
    rig.Pick(CollectableType::Glasses, 0);
    rig.Settle();
    // Read after the pulse has ended, because the changing scale of the carrier would shift this
    // position.
    const Vec3 worldPos = glasses->Position();
    rig.Knock(Arg(Vec3(0.0f, 1.0f, 0.0f)));
    RigidBody* body = rig.StepUntilThrown();
    ASSERT_NE(body, nullptr);
    SceneObject* copy = body->Owner();
    EXPECT_EQ(copy->Parent(), nullptr);
    EXPECT_NEAR(glm::length(copy->Position() - worldPos), 0.0f, 1e-4f);
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_TRUE(body->UseGravity());
    EXPECT_EQ(copy->GetComponent<CollectableSelector>(), nullptr);
    auto* copiedSkin = copy->GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(copiedSkin, nullptr);
    EXPECT_FALSE(copiedSkin->Enabled());
    // A search for MeshRenderer also finds the skinned one, so that one has to be filtered out.
    MeshRenderer* plain = nullptr;
    for (auto* r : copy->GetComponents<MeshRenderer>())
        if (!dynamic_cast<SkinnedMeshRenderer*>(r)) plain = r;
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetMesh(), mesh);
    EXPECT_EQ(plain->SharedMaterial(), material);
    // It spins about the run direction only.
    const Vec3 w = body->AngularVelocity();
    EXPECT_NEAR(w.x, 0.0f, 1e-4f);
    EXPECT_NEAR(w.y, 0.0f, 1e-4f);
    EXPECT_GT(w.z, 0.0f);

    // The reference turns false once the object is destroyed, whereas the raw pointer could no
    // longer be used.
    Ref<SceneObject> copyRef(copy);
    // After 55 steps, about 0.92 s, the copy must still exist; ten more make about 1.08 s, and it
    // must be gone.
    rig.world.Step(55);
    EXPECT_TRUE(copyRef);
    rig.world.Step(10);
    EXPECT_FALSE(copyRef);
}

TEST(MaskPieceLoss, ACopyOfANestedSelectorDoesNotListen) {
    PieceLossRig rig;
    SceneObject* glasses = rig.shown[CollectableType::Glasses];
    // The shown object carries its own selector (lenses), which the copy must not keep.
    auto* lenses = glasses->AddComponent<CollectableSelector>();
    lenses->collectableType = CollectableType::Piercing;
    rig.Pick(CollectableType::Glasses, 0);
    rig.Knock();
    RigidBody* body = rig.StepUntilThrown();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->Owner()->GetComponent<CollectableSelector>(), nullptr);
    // The selector is removed from the copy alone; the mask's own glasses keep theirs.
    EXPECT_NE(glasses->GetComponent<CollectableSelector>(), nullptr);
}

TEST(MaskPieceLoss, ExtraRequestsOnAnEmptyStackOrForOtherMasksDoNothing) {
    PieceLossRig rig;
    rig.Pick(CollectableType::Glasses, 0);
    rig.Pick(CollectableType::Hat, 0);
    rig.Pick(CollectableType::Eyes, 0);

    // The number of another mask: the whole stack must survive this request.
    game::OrvEventTrigger::TriggerAutoIndex = rig.anim->selfIndex + 1;
    OrvGameBase::Events::InvokeEvent(EventName::RemoveMaskParts, Arg());
    EXPECT_EQ(rig.anim->lastCollectables.size(), 3u);

    // All ten requests come in one frame. The first three empty the stack at once, and the other
    // seven find nothing, so exactly three bodies appear later.
    for (int i = 0; i < 10; ++i)
        rig.Knock();
    EXPECT_TRUE(rig.anim->lastCollectables.empty());
    rig.world.Step(8);
    EXPECT_EQ(rig.Thrown().size(), 3u);
}

TEST(MaskPieceLoss, APieceWhoseObjectIsAlreadyHiddenLeavesWithoutAThrow) {
    PieceLossRig rig;
    rig.Pick(CollectableType::Hat, 0);
    // Hidden after the pick, so the piece is on the stack but there is nothing visible to throw.
    rig.shown[CollectableType::Hat]->SetActive(false);
    rig.Knock();
    rig.world.Step(8);
    EXPECT_TRUE(rig.anim->lastCollectables.empty());
    EXPECT_TRUE(rig.Thrown().empty());
}

TEST(MaskPieceLoss, RandomForceWhenTheArgumentIsNotAForce) {
    PieceLossRig rig;
    rig.Pick(CollectableType::Hat, 0);
    rig.Settle();
    // The argument holds a number instead of a vector, so the display has to choose a force
    // itself.
    rig.Knock(Arg(3));
    RigidBody* body = rig.StepUntilThrown();
    ASSERT_NE(body, nullptr);
    const Vec3 v = body->Velocity() / 2.0f;  // twice the force; the mask stands still
    // The bounds apply to the halved velocity: the body itself leaves upwards at 3 to 4 and
    // sideways at no more than 1.5.
    EXPECT_GE(v.y, 1.5f - 1e-4f);
    EXPECT_LE(v.y, 2.0f + 1e-4f);
    EXPECT_LE(std::abs(v.x), 0.75f + 1e-4f);
    EXPECT_NEAR(v.z, 0.0f, 1e-4f);
}

TEST(MaskPieceLoss, ThrownMouthLeavesFromTheEyeStageAndMarksTheNoseStage) {
    PieceLossRig rig;
    rig.Pick(CollectableType::Mouth, 1);
    // Shape 0 belongs to mouth 1, so losing that mouth must clear it on the nose mesh.
    rig.skins[3]->SetBlendShapeWeight(0, 100.0f);
    rig.Settle();
    rig.Knock(Arg(Vec3(1.0f, 2.0f, 0.0f)));
    RigidBody* body = rig.StepUntilThrown();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->Owner()->Name(), "templates/Mouth1.template");
    EXPECT_NEAR(glm::length(body->Owner()->Position() - rig.stages[1]->Position()), 0.0f, 1e-4f);
    // A mouth flies at 1.2 times the force, so (1, 2) becomes (1.2, 2.4); selector pieces use a
    // factor of 2.
    EXPECT_NEAR(body->Velocity().x, 1.2f, 1e-3f);
    EXPECT_NEAR(body->Velocity().y, 2.4f, 1e-3f);
    EXPECT_EQ(rig.StagesOn(), (std::vector<bool>{false, true, false, false}));
    // Shape 12 on the nose mesh marks the place of a mouth that was thrown.
    EXPECT_FLOAT_EQ(rig.Shape(3, 12), 100.0f);
    EXPECT_FLOAT_EQ(rig.Shape(3, 0), 0.0f);
    Ref<SceneObject> thrown(body->Owner());
    rig.world.Step(65);
    EXPECT_FALSE(thrown) << "destroyed a second after the throw";
}

TEST(MaskPieceLoss, ThrownNoseLeavesFromTheLipsStage) {
    PieceLossRig rig;
    rig.Pick(CollectableType::Mouth, 0);
    rig.Pick(CollectableType::Nose, 0);
    rig.Settle();
    rig.Knock(Arg(Vec3(0.0f, 2.0f, 0.0f)));
    RigidBody* body = rig.StepUntilThrown();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->Owner()->Name(), "templates/Nose0.template");
    EXPECT_NEAR(glm::length(body->Owner()->Position() - rig.stages[2]->Position()), 0.0f, 1e-4f);
    // A nose takes the force unscaled: 2 stays 2.
    EXPECT_NEAR(body->Velocity().y, 2.0f, 1e-3f);
    // Losing the nose falls back to the lips stage, where the mouth picked first is still worn.
    EXPECT_EQ(rig.StagesOn(), (std::vector<bool>{false, false, true, false}));
    // The mark belongs to a lost mouth, so losing a nose must not set it.
    EXPECT_FLOAT_EQ(rig.Shape(3, 12), 0.0f);
}

TEST(MaskPieceLoss, FaceThrowsThatCannotHappenStillSwitchTheStages) {
    struct Case {
        const char* name;
        CollectableType type;
        int index;
        std::vector<bool> stages;  // after the knock-off
    };
    // The stage depends on the kind of piece alone: a lost mouth falls back to the eye stage and a
    // lost nose to the lips stage, whatever prevented the throw.
    const Case cases[] = {
        {"mouth beyond the table", CollectableType::Mouth, 3, {false, true, false, false}},
        {"nose beyond the table", CollectableType::Nose, 2, {false, false, true, false}},
        {"mask root inactive", CollectableType::Mouth, 0, {false, true, false, false}},
        {"no throwables", CollectableType::Mouth, 0, {false, true, false, false}},
        {"empty entry", CollectableType::Mouth, 0, {false, true, false, false}},
    };
    for (const Case& c : cases) {
        PieceLossRig rig;
        const std::string name = c.name;
        if (name == "no throwables") rig.world.Rt().DestroyNow(rig.throwables);
        // The table keeps its entry for variant 0, but the entry's list of templates is now empty.
        if (name == "empty entry") rig.throwables->throwableMouth[0].collectables.clear();
        rig.Pick(c.type, c.index);
        // Done after the pick, so the mouth was put on normally before its root was hidden.
        if (name == "mask root inactive") rig.root->SetActive(false);
        rig.Knock();
        rig.world.Step(10);
        EXPECT_TRUE(rig.Thrown().empty()) << name;
        EXPECT_EQ(rig.StagesOn(), c.stages) << name;
        // The mark for a lost mouth goes with an actual throw, so it must be absent here.
        EXPECT_FLOAT_EQ(rig.Shape(3, 12), 0.0f) << name;
    }
}

TEST(MaskPieceLoss, BrokenThrowTemplatesAreReportedNotThrown) {
    struct Case {
        const char* path;
        const char* message;
    };
    // The first template loads but has no body to push; the second makes the loader throw an
    // exception, which has to end up in the log instead of leaving the step.
    const Case cases[] = {{"templates/NoBody.template", "has no RigidBody"},
                          {"templates/Missing.template", "could not be made"}};
    for (const Case& c : cases) {
        PieceLossRig rig;
        // Replaces the template of mouth 1, which is why the log must name entry 1 and its element
        // 0.
        rig.throwables->throwableMouth[1].collectables = {AssetRef{c.path}};
        rig.Pick(CollectableType::Mouth, 1);
        rig.Knock();
        rig.world.Step(10);
        EXPECT_TRUE(rig.world.Log().Contains("throwableMouth[1].collectables[0]")) << c.path;
        EXPECT_TRUE(rig.world.Log().Contains(c.message)) << c.path;
        EXPECT_EQ(rig.StagesOn(), (std::vector<bool>{false, true, false, false}));
    }
}

TEST(MaskPieceLoss, DestroyedPiecesStillComeOffAndReleasedOnesAreSkipped) {
    {
        PieceLossRig rig;
        Collectable* c = rig.Pick(CollectableType::Hat, 0);
        rig.world.Rt().Destroy(c->Owner());
        // The step lets the requested destruction take place before the knock.
        rig.world.Step();
        rig.Knock();
        EXPECT_NE(rig.StepUntilThrown(), nullptr) << "type and index stay readable";
    }
    {
        PieceLossRig rig(RigOptions{true, true});
        rig.Pick(CollectableType::Hat, 0);
        rig.world.Rt().LoadSceneNow(1);  // the pieces go with scene A, the mask stays
        ASSERT_EQ(rig.anim->lastCollectables.size(), 1u);
        // The entry stays on the stack although its piece is gone, so the display has to cope with
        // a null piece.
        ASSERT_EQ(rig.anim->lastCollectables.back().Get(), nullptr);
        rig.Knock();
        rig.world.Step(8);
        // The entry is used up, but without a piece there is no kind to knock off, so the hat
        // stays on.
        EXPECT_TRUE(rig.anim->lastCollectables.empty());
        EXPECT_TRUE(rig.shown[CollectableType::Hat]->ActiveSelf()) << "not knocked off";
    }
}

TEST(MaskPieceLoss, TellsTheValueCounterWhichPieceCameOff) {
    PieceLossRig rig;
    auto* counter = rig.mask->AddComponent<game::ItemValueCounter>();
    Collectable* hat = rig.Pick(CollectableType::Hat, 0);
    rig.Knock();
    // Checked without a step: the counter is told during the event itself.
    EXPECT_EQ(counter->lastRemovedCollectable.Get(), hat);
}

TEST(MaskPieceLoss, HitCameraShowsForAQuarterSecondAndMergesSkipTheWince) {
    PieceLossRig rig;
    SceneObject* cam = rig.world.Create("HitCam");
    cam->SetActive(false);
    rig.anim->hitCam = cam;
    // Switching this off suppresses the wince but not the camera.
    rig.anim->hitBlend = false;
    rig.Pick(CollectableType::Hat, 0);
    // Leftward forces use shape 10, so this rightward one would show in shape 11.
    rig.Knock(Arg(Vec3(1.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(cam->ActiveSelf());
    float wince = 0.0f;
    for (int i = 0; i < 12; ++i) {
        rig.world.Step();
        wince = std::max(wince, rig.Shape(0, 11));
    }
    EXPECT_TRUE(cam->ActiveSelf()) << "0.2 s in";
    // Sixteen steps in total are about 0.27 s, just past the quarter second.
    rig.world.Step(4);
    EXPECT_FALSE(cam->ActiveSelf());
    EXPECT_FLOAT_EQ(wince, 0.0f);
}

// ---- melting ----------------------------------------------------------------------------

namespace {

// Calls Melt at every physics step, the way a melter does while the mask is inside it.
struct MeltDriver : Component {
    MaskAnimator* mask = nullptr;
    // Melt calls still to be made; a test sets it to put the mask into the melter for that many
    // physics steps.
    int calls = 0;
    // Goes on counting after the calls have run out, so tests can measure hold and recovery in
    // physics steps.
    int steps = 0;
    void OnPhysicsStep() override {
        ++steps;
        if (calls > 0) {
            --calls;
            // Each call adds 0.01 and renews a hold of five steps, so recovery cannot begin
            // between two calls.
            mask->Melt(0.01f, 5);
        }
    }
};

}  // namespace

TEST(MaskPieceLoss, HeldMeltDropsACollectedMaskOnceThenRecoversAfterFiveSteps) {
    PieceLossRig rig;
    auto* self = rig.mask->AddComponent<Collectable>();
    // The drop applies to a collected mask, so this must be set for it to take place.
    self->isCollected = true;
    testsupport::EventRecorder events;
    auto* driver = rig.world.Create("Melter")->AddComponent<MeltDriver>();
    driver->mask = rig.anim;
    // 100 calls of 0.01 add up to a full melt of 1.
    driver->calls = 100;
    const float step = rig.world.Rt().GetTime().physicsStep;

    int dropStep = -1;
    while (driver->calls > 0) {
        // Frames as long as a physics step keep the two in pace, so the drop can be pinned to a
        // call.
        rig.world.Step(1, step);
        // The number of calls made so far, 100 minus those left, is kept the first time the event
        // is seen.
        if (dropStep < 0 && events.Count(EventName::RemoveCollectableFromStack) == 1)
            dropStep = 100 - driver->calls;
    }
    // The drop comes at a melt of about 0.95, after 95 calls of 0.01; one more is allowed for
    // rounding in the sum.
    EXPECT_GE(dropStep, 95);
    EXPECT_LE(dropStep, 96);
    EXPECT_EQ(events.Count(EventName::RemoveCollectableFromStack), 1);
    EXPECT_FALSE(self->isCollected);
    EXPECT_TRUE(self->dropSet);
    const float held = rig.anim->meltTime;
    EXPECT_NEAR(held, 1.0f, 1e-5f);
    // Melting shows the nose stage, whose mesh carries the melt shape 21.
    EXPECT_EQ(rig.StagesOn(), (std::vector<bool>{false, false, false, true}));
    EXPECT_NEAR(rig.Shape(3, 21), 100.0f, 1e-3f);
    EXPECT_FLOAT_EQ(rig.controller->GetFloat("MeltTime"), held);
    EXPECT_NEAR(Tilt(rig.mask), -14.0f, 1e-3f);

    const int before = driver->steps;
    // The hold is counted in physics steps, so the loop waits for the driver's counter and not for
    // a number of frames.
    while (driver->steps < before + 5)
        rig.world.Step(1, step);
    EXPECT_FLOAT_EQ(rig.anim->meltTime, held) << "held for five steps";
    rig.world.Step(1, step);
    // The first step after the hold already recovers, at 3 per second.
    EXPECT_NEAR(rig.anim->meltTime, held - 3.0f * step, 1e-5f);
    // The limit of 40 steps ends the loop even if the melt never reaches zero.
    while (rig.anim->meltTime > 0.0f && driver->steps < before + 40)
        rig.world.Step(1, step);
    EXPECT_FLOAT_EQ(rig.anim->meltTime, 0.0f);
    // At 3 per second a full melt of 1 is gone in a third of a second, counted here as at most 17
    // steps after the five held ones.
    EXPECT_LE(driver->steps - before, 5 + 17) << "full recovery in about a third of a second";
    EXPECT_NEAR(Tilt(rig.mask), 0.0f, 1e-3f);
    EXPECT_TRUE(rig.stages[3]->ActiveSelf()) << "recovery stays on the nose stage";
    EXPECT_EQ(events.Count(EventName::RemoveCollectableFromStack), 1);
}

TEST(MaskPieceLoss, AHeldMeltSignalsOnceWhenItBeginsAndAgainAfterItEnded) {
    PieceLossRig rig;
    std::vector<MaskAnimator*> began;
    auto& signal = rig.world.Rt().Service<game::MeltSignal>();
    const int id = signal.Listen([&](MaskAnimator& m) { began.push_back(&m); });
    auto* driver = rig.world.Create("Melter")->AddComponent<MeltDriver>();
    driver->mask = rig.anim;
    driver->calls = 20;
    const float step = rig.world.Rt().GetTime().physicsStep;
    rig.world.Step(27, step);  // 20 melting steps, the 5 of the hold, 2 recovering
    EXPECT_EQ(began, std::vector<MaskAnimator*>{rig.anim}) << "renewed holds do not signal";
    ASSERT_FALSE(rig.anim->IsMelting());
    ASSERT_GT(rig.anim->meltTime, 0.0f) << "still recovering";

    // Back in the goo while recovering: a new melt. Recovery itself and holds without a melt
    // are no melt.
    driver->calls = 3;
    // The melt was over but meltTime had not reached zero, so these calls count as one new
    // beginning and add one signal.
    rig.world.Step(3, step);
    EXPECT_EQ(began.size(), 2u);
    rig.world.Step(10, step);
    // An amount of zero or below is a hold or a cooling, not a melt, so neither call may signal.
    rig.anim->Melt(0.0f, 5);
    rig.anim->Melt(-0.1f, 5);
    EXPECT_EQ(began.size(), 2u);

    // The callback writes to a local vector that is destroyed before the rig, so it is removed
    // while both still exist.
    signal.Unlisten(id);
    rig.world.Step(10, step);
    // This would begin a new melt, so an unchanged count shows that the callback is gone.
    rig.anim->Melt(0.1f, 5);
    EXPECT_EQ(began.size(), 2u);
}

TEST(MaskPieceLoss, MeltStaysWithinRangeAndFollowsTheEasedCurve) {
    PieceLossRig rig;
    // The sums overshoot on purpose: 0.3, then 5.3 held at 1, then 0.4, then -4.6 held at 0.
    const float amounts[] = {0.3f, 5.0f, -0.6f, -5.0f};
    for (float amount : amounts) {
        rig.anim->Melt(amount, 1);
        const float t = rig.anim->meltTime;
        EXPECT_GE(t, 0.0f);
        EXPECT_LE(t, 1.0f);
        // The shape follows the sine ease instead of the melt itself: at 0.3 it stands near 20.6,
        // not 30.
        EXPECT_NEAR(rig.Shape(3, 21), OrvGameBase::Easings::EaseInOutSine(t) * 100.0f, 1e-3f);
        EXPECT_GE(Tilt(rig.mask), -14.0f - 1e-3f);
        EXPECT_LE(Tilt(rig.mask), 1e-3f);
    }
    EXPECT_FLOAT_EQ(rig.anim->meltTime, 0.0f);
}

TEST(MaskPieceLoss, ANegativeHoldStillLetsTheMaskRecover) {
    PieceLossRig rig;
    rig.anim->Melt(0.5f, -1);
    // A negative hold is stored as 0, so the countdown is already over and recovery can start.
    EXPECT_EQ(rig.anim->meltCountdown, 0);
    // Half a second is ample: at 3 per second a melt of 0.5 is gone in about 0.17 s.
    rig.world.Step(30);
    EXPECT_FLOAT_EQ(rig.anim->meltTime, 0.0f);
}

TEST(MaskPieceLoss, MeltWithoutAnAnimatorDoesNothingAtAll) {
    PieceLossRig rig(RigOptions{false, false});
    rig.anim->Melt(0.5f, 5);
    EXPECT_FLOAT_EQ(rig.anim->meltTime, 0.0f);
    // The call stops before it touches anything, so the stage stays on the default as well.
    EXPECT_EQ(rig.StagesOn(), (std::vector<bool>{true, false, false, false}));
    EXPECT_NEAR(Tilt(rig.mask), 0.0f, 1e-4f);
}

TEST(MaskPieceLoss, MeltWithTheAnimatedMaskHiddenStopsTheJiggle) {
    PieceLossRig rig;
    // The animator lives on the animated copy of the mask, hidden while the jiggle runs.
    SceneObject* animated = rig.world.Create("Animated", rig.mask);
    auto* animatedController = animated->AddComponent<AnimationController>();
    animatedController->SetControllerData(EndController());
    // Replaces the carrier's own controller with the one on the child, so hiding the child hides
    // the display's animator.
    rig.anim->animator = animatedController;
    SceneObject* jiggling = rig.world.Create("Jiggling", rig.mask);
    auto* jiggle = rig.mask->AddComponent<game::JiggleController>();
    jiggle->animMask = animated;
    jiggle->jiggleMask = jiggling;
    animated->SetActive(false);
    // The swap back to the animated copy happens inside the call, without a step.
    rig.anim->Melt(0.2f, 5);
    EXPECT_TRUE(animated->ActiveSelf());
    EXPECT_FALSE(jiggling->ActiveSelf());
}

TEST(MaskPieceLoss, EndAnimationBlendsFromTheMouthToAnEndExpression) {
    PieceLossRig rig;
    rig.Pick(CollectableType::Mouth, 3);
    ASSERT_FLOAT_EQ(rig.Shape(3, 5), 100.0f);
    rig.anim->PlayEndAnim();
    // After 55 steps, about 0.92 s, the trigger must not have fired; ten more take it past one
    // second, and the End state is reached.
    rig.world.Step(55);
    EXPECT_EQ(rig.controller->CurrentStateName(), "Idle");
    rig.world.Step(10);
    EXPECT_EQ(rig.controller->CurrentStateName(), "End");
    rig.world.Step(30);
    const float first = rig.Shape(3, 16);
    const float second = rig.Shape(3, 20);
    // The display picks one of two end expressions, and the test cannot know which, so it requires
    // exactly one of them to be rising.
    EXPECT_TRUE((first > 0.0f) != (second > 0.0f)) << first << " " << second;
    const float rising = std::max(first, second);
    // The mouth shape gives up what the end shape gains, so the two add up to 100: at 30 for one,
    // the other stands at 70.
    EXPECT_NEAR(rig.Shape(3, 5), 100.0f - rising, 1e-3f);
    rig.world.Step(120);
    // The blend may stop just short of its target, so a remainder of 2 is accepted on both sides.
    EXPECT_GT(std::max(rig.Shape(3, 16), rig.Shape(3, 20)), 98.0f);
    EXPECT_LT(rig.Shape(3, 5), 2.0f);
}

TEST(MaskPieceLoss, EndAnimationNeedsAnAnimatorAndALiveComponent) {
    {
        PieceLossRig rig(RigOptions{false, false});
        rig.Pick(CollectableType::Mouth, 2);
        // The end is started through the event handler here, with an empty argument, instead of
        // through PlayEndAnim.
        rig.anim->PlayerEnd(Arg());
        // More than three seconds, far beyond the one-second delay, so a blend started by mistake
        // would have changed the mouth.
        rig.world.Step(200);
        EXPECT_FLOAT_EQ(rig.Shape(3, 4), 100.0f);
    }
    {
        PieceLossRig rig;
        rig.Pick(CollectableType::Mouth, 2);
        // The animator is present this time; the disabled component alone must keep the end
        // animation from starting.
        rig.anim->SetEnabled(false);
        rig.anim->PlayEndAnim();
        rig.world.Step(200);
        EXPECT_FLOAT_EQ(rig.Shape(3, 4), 100.0f);
    }
}
