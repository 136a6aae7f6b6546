#pragma once
// The bonus stage's rules: after the first touch the runner runs forward along its waypoint
// route; a waypoint shows the timing bar, whose value rises as the runner nears the throw line
// and falls after it; the player's tap (or the bar running out, which reads 0) decides where
// the carried mask is thrown: the green, yellow or red target, each paying its own amount
// when the mask lands on it. Then the level ends.
#include <string>

#include "engine/core/Object.h"
#include "framework/FloatEvent.h"
#include "framework/ScriptBase.h"

namespace engine {
class AnimationController;
class RigidBody;
class SceneObject;
}  // namespace engine

namespace game {

class CustomBar;
class PhysicsBasedObjectFollow;
class WaypointFollower;

class BonusStage : public OrvGameBase::ScriptBase {
public:
    engine::Ref<engine::SceneObject> runner;
    engine::Ref<WaypointFollower> follower;
    engine::Ref<engine::AnimationController> runnerAnimator;
    float speed = 5.0f;  // units per second along the runner's facing
    engine::Ref<CustomBar> bar;
    engine::Ref<engine::SceneObject> throwLine;  // the bar reads 1 here
    float maxDistance = 10.0f;
    float buffer = 1.0f;
    engine::Ref<PhysicsBasedObjectFollow> mask;  // carried above the runner until thrown
    engine::Vec3 carryOffset{0.0f, 2.6f, 0.0f};
    engine::Vec3 landOffset{0.0f, 0.4f, 0.0f};  // where it sits on its target
    float flightTime = 1.2f;
    // Where each outcome throws, and what it pays: index 0 green, 1 yellow, 2 red.
    std::vector<engine::Ref<engine::SceneObject>> targets;
    std::vector<int> payouts{50, 20, 5};
    // The second currency each target pays besides, in the same order.
    std::vector<int> gemPayouts{3, 2, 1};
    float endDelay = 1.5f;

    bool running = false;
    int outcome = 0;  // 1 green, 2 yellow, 3 red once decided
    bool landed = false;

    // Scene actions: the first touch starts the run (through BeginWithTap enabling this
    // component); a waypoint shows the bar; the mask's flight calls Landed.
    void StartBar();
    void Decided(const engine::Arg& value);
    void Landed();
    void Finish();
    static const char* ColourName(int outcome);

    void OnEnabled() override;
    void OnFrame() override;

private:
    void Carry();
    // The decided outcome's target, or null.
    engine::SceneObject* Target() const;
};

}  // namespace game
