/*
 * Builds a controller and a bone hierarchy in code, so that tests can use an animator without
 * loading an asset. The controller is handed to the animator directly, and the bones are then
 * assigned to its references. Positions are plain numbers in the parent's space, which lets a test
 * work out where a head or hand should be.
 */
#pragma once
// A minimal humanoid for the look-at and hand tests: an animator with one idle state, a head
// bone and two arm chains.
#include <memory>

#include "engine/anim/AnimationController.h"
#include "engine/anim/ControllerData.h"
#include "engine/core/SceneObject.h"
#include "tests/support/TestWorld.h"

namespace motiontest {

// Describes one layer with two states and no transitions between them, plus three parameters with
// their default values. The result is shared as const, so users of the data cannot change it
// through this pointer.
inline std::shared_ptr<const engine::ControllerData> IdleController() {
    auto data = std::make_shared<engine::ControllerData>();
    data->file = "test.idle.controller";
    engine::AnimLayer layer;
    layer.name = "Base";
    engine::AnimState idle;
    idle.name = "Idle";
    engine::AnimState wave;
    wave.name = "Wave";
    layer.states = {idle, wave};
    data->layers.push_back(std::move(layer));
    data->parameters.push_back(engine::AnimParameter{"Cheer", engine::ParameterType::Bool, 0.0f});
    data->parameters.push_back(engine::AnimParameter{"Mood", engine::ParameterType::Float, 0.0f});
    data->parameters.push_back(
        engine::AnimParameter{"GameSpeed", engine::ParameterType::Float, 1.0f});
    return data;
}

// Creates its objects in the given world and keeps plain pointers to them, so it must not be used
// after they are gone. The head ends up 1.7 above the position passed in.
struct Humanoid {
    Humanoid(testsupport::TestWorld& world, const char* name, engine::Vec3 at) {
        root = world.Create(name);
        root->SetPosition(at);
        head = world.Create("Head", root);
        head->SetLocalPosition(engine::Vec3(0, 1.7f, 0));
        // Builds one straight arm pointing sideways, with side -1 for left and 1 for right. Each
        // bone is a child of the one before, so the offsets add up: the right hand is at x = 0.2 +
        // 0.3 + 0.3 = 0.8, at height 1.4.
        auto arm = [&](float side, engine::Ref<engine::SceneObject>& upper,
                       engine::Ref<engine::SceneObject>& lower,
                       engine::Ref<engine::SceneObject>& hand) {
            engine::SceneObject* u = world.Create("Upper", root);
            u->SetLocalPosition(engine::Vec3(side * 0.2f, 1.4f, 0));
            engine::SceneObject* l = world.Create("Lower", u);
            l->SetLocalPosition(engine::Vec3(side * 0.3f, 0, 0));
            engine::SceneObject* h = world.Create("Hand", l);
            h->SetLocalPosition(engine::Vec3(side * 0.3f, 0, 0));
            upper = engine::Ref<engine::SceneObject>(u);
            lower = engine::Ref<engine::SceneObject>(l);
            hand = engine::Ref<engine::SceneObject>(h);
        };
        // The animator has to exist before the arms are built, because they write into its bone
        // references.
        animator = root->AddComponent<engine::AnimationController>();
        animator->SetControllerData(IdleController());
        animator->headBone = engine::Ref<engine::SceneObject>(head);
        arm(-1.0f, animator->leftUpperArm, animator->leftLowerArm, animator->leftHand);
        arm(1.0f, animator->rightUpperArm, animator->rightLowerArm, animator->rightHand);
    }
    engine::SceneObject* root = nullptr;
    engine::SceneObject* head = nullptr;
    engine::AnimationController* animator = nullptr;
};

}  // namespace motiontest
