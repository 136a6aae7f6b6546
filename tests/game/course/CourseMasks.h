#pragma once
// Masks for the course tests: numbered kinematic bodies with a solid collider, a level, a
// merge and a display that can melt, built in code so each test sees only what it needs.
#include <string>

#include "engine/anim/AnimationController.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/tween/TweenService.h"
#include "game/GameTypes.h"
#include "game/course/MaskLevelController.h"
#include "game/course/MaskMerge.h"
#include "game/course/OrvEventTrigger.h"
#include "game/flow/OrvRemoteConfig.h"
#include "game/mask/AutoIndex.h"
#include "game/mask/MaskAnimator.h"
#include "game/mask/PlayerController.h"
#include "tests/support/TestWorld.h"

namespace coursetest {

// Puts a runtime into the state a level starts in.
inline void ResetCourseStatics(testsupport::TestWorld& world) {
    game::RegisterGameTypes();
    game::AutoIndex::Count = 0;
    game::OrvEventTrigger::TriggerAutoIndex = 0;
    game::MaskLevelController::AutoIndex = 0;
    game::MaskLevelController::PlayerLevel = 0;
    game::OrvRemoteConfig::GlobalGameSpeed = 1.0f;
    game::PlayerController::ExtraForwardMultiplier = 1.0f;
    world.Rt().Tweens();
    world.Rt().Service<engine::PhysicsWorld>();
}

struct MaskOptions {
    std::string name = "mask";
    std::string tag = "Collectable";
    int level = 1;
    bool isPlayer = false;
    bool merge = true;
    bool display = true;
    engine::Vec3 position{0.0f};
};

// A mask as the templates make it, reduced to the parts the level rules touch.
inline engine::SceneObject* MakeMask(testsupport::TestWorld& world, const MaskOptions& o) {
    engine::SceneObject* m = world.Create(o.name);
    m->SetActive(false);
    m->SetTag(o.tag);
    m->SetPosition(o.position);
    m->AddComponent<game::AutoIndex>();
    auto* body = m->AddComponent<engine::RigidBody>();
    body->isKinematic = true;
    body->useGravity = false;
    body->FreezeAll();
    m->AddComponent<engine::BoxCollider>();
    if (o.display) {
        auto* animator = m->AddComponent<engine::AnimationController>();
        m->AddComponent<game::MaskAnimator>()->animator =
            engine::Ref<engine::AnimationController>(animator);
    }
    auto* level = m->AddComponent<game::MaskLevelController>();
    level->currentLevel = o.level;
    level->isPlayer = o.isPlayer;
    if (o.merge) m->AddComponent<game::MaskMerge>()->isPlayer = o.isPlayer;
    m->SetActive(true);
    return m;
}

inline game::MaskLevelController& Level(engine::SceneObject* m) {
    return *m->GetComponent<game::MaskLevelController>();
}

inline int Index(engine::SceneObject* m) {
    return m->GetComponent<game::AutoIndex>()->selfIndex;
}

}  // namespace coursetest
