#pragma once
// A mannequin of the finish avenue. The first mask that reaches it starts its take
// animation; the animation's events bring the mask to the hand (the player is paid the
// mask's value plus `extraDollars`, except by a thief) and then onto the head, where the mask
// plays its end animation.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TimedTask.h"
#include "framework/ScriptBase.h"

namespace engine {
class Collider;
class SceneObject;
}  // namespace engine

namespace game {

class Collectable;

class MannequinController : public OrvGameBase::ScriptBase {
public:
    engine::Ref<engine::SceneObject> handTarget;  // cleared when the mask goes to the head
    engine::Ref<engine::SceneObject> headTarget;
    engine::Ref<Collectable> mask;  // the mask being taken
    engine::Vec3 offset{0.0f};      // of the mask from the hand, world axes
    int extraDollars = 0;
    bool isThief = false;

    // Called by events of the take animation.
    void TakeMaskToHand();
    void PlaceTheMaskToHead();

    void OnStart() override;
    void OnTriggerEntered(engine::Collider& other) override;

private:
    engine::TimedTask FollowHand();
    engine::TimedTask MoveToHead();
};

}  // namespace game
