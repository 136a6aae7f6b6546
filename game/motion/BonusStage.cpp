/*
 * Plays the bonus stage from the run to the payout. Each frame moves the runner and then places
 * the mask, while calls from outside advance the stage: StartBar shows the bar, Decided turns its
 * value into an outcome and launches the mask, and Landed pays and schedules Finish. A nonzero
 * outcome blocks further decisions and landed blocks a second payout, so both must keep their
 * values until the stage ends.
 */
#include "game/motion/BonusStage.h"

#include "engine/anim/AnimationController.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/Runtime.h"
#include "game/flow/GameLoop.h"
#include "game/motion/PhysicsBasedObjectFollow.h"
#include "game/motion/WaypointFollower.h"
#include "game/ui/CustomBar.h"

namespace game {

const char* BonusStage::ColourName(int o) {
    switch (o) {
        case 1:
            return "green";
        case 2:
            return "yellow";
        case 3:
            return "red";
        default:
            return "none";
    }
}

void BonusStage::OnEnabled() {
    running = true;
    if (engine::AnimationController* a = runnerAnimator.Alive()) a->SetBool("Running", true);
    AddEvent(OrvGameBase::EventName::TapTimingDecisionComplete, ORV_LISTENER(&BonusStage::Decided));
}

void BonusStage::OnFrame() {
    engine::SceneObject* who = runner.Alive();
    if (!who) return;
    WaypointFollower* route = follower.Alive();
    // The route is checked before the move, so the frame that finds it finished takes no further
    // step. The cheer depends on the outcome known at that moment: only green, decided before the
    // route ends, triggers it.
    if (running && route && route->Finished()) {
        running = false;
        if (engine::AnimationController* a = runnerAnimator.Alive()) {
            a->SetBool("Running", false);
            if (outcome == 1) a->SetTrigger("Cheer");
        }
    }
    if (running) {
        // Dropping y keeps a tilted facing from lifting the runner, and normalizing restores full
        // speed: 5 units per second over a 0.02 s frame is 0.1 units. A facing straight up or down
        // has no length left and is skipped, as normalizing it would divide by zero.
        engine::Vec3 forward = who->Forward();
        forward.y = 0.0f;
        if (glm::length(forward) > 0.0f)
            who->SetPosition(who->Position() +
                             glm::normalize(forward) * speed * GetTime().frameTime);
    }
    Carry();
}

engine::SceneObject* BonusStage::Target() const {
    // Outcome 2 reads targets[1]. For outcome 0 the index wraps to a huge value, which the test
    // for a positive outcome keeps from being used.
    const size_t index = static_cast<size_t>(outcome - 1);
    return outcome > 0 && index < targets.size() ? targets[index].Alive() : nullptr;
}

void BonusStage::Carry() {
    PhysicsBasedObjectFollow* m = mask.Alive();
    if (!m) return;
    // Before the throw the mask rides above the runner; once landed it sits on its target
    // (which may be moving); in flight the physics has it.
    engine::SceneObject* holder = nullptr;
    engine::Vec3 offset(0.0f);
    if (outcome == 0) {
        holder = runner.Alive();
        offset = carryOffset;
    } else if (landed) {
        holder = Target();
        offset = landOffset;
    }
    if (!holder) return;
    const engine::Vec3 at = holder->Position() + offset;
    if (engine::RigidBody* body = m->GetComponent<engine::RigidBody>()) {
        body->MoveKinematicPosition(at);
    } else {
        m->Owner()->SetPosition(at);
    }
}

void BonusStage::StartBar() {
    CustomBar* b = bar.Alive();
    engine::SceneObject* line = throwLine.Alive();
    if (!b || !line) {
        engine::Log::Error("BonusStage '" + Owner()->Name() + "': no bar or throw line");
        return;
    }
    b->Show();
    b->SetCalculations(runner.Alive(), line->Position(), maxDistance, buffer, nullptr);
}

void BonusStage::Decided(const engine::Arg& value) {
    if (outcome != 0) return;  // one throw per stage
    // The value may arrive as a float or an int; any other kind counts as 0.
    const float v = value.As<float>().value_or(static_cast<float>(value.As<int>().value_or(0)));
    outcome = CustomBar::Outcome(v);
    if (CustomBar* b = bar.Alive()) b->Hide(1.0f);
    engine::SceneObject* target = Target();
    engine::Log::Info(std::string("bonus: bar decided ") + ColourName(outcome) + " at " +
                      std::to_string(v));
    PhysicsBasedObjectFollow* m = mask.Alive();
    // With no mask or no target there is no flight to wait for, so the landing is run at once.
    if (!m || !target) {
        Landed();
        return;
    }
    m->SetTargetAndBegin({engine::Ref<engine::SceneObject>(target)}, flightTime, m->maxDistance,
                         false, nullptr);
}

void BonusStage::Landed() {
    if (landed || outcome == 0) return;
    landed = true;
    if (PhysicsBasedObjectFollow* m = mask.Alive()) {
        // Caught by the target: the mask stops flying and stays on it.
        if (auto* body = m->GetComponent<engine::RigidBody>()) {
            body->SetVelocity(engine::Vec3(0.0f));
            body->SetKinematic(true);
        }
    }
    // A list shorter than the outcome pays 0 instead of reading past its end. With the default
    // lists yellow has index 1 and pays 20 and 2 gems.
    const size_t index = static_cast<size_t>(outcome - 1);
    const int pay = index < payouts.size() ? payouts[index] : 0;
    const int gems = index < gemPayouts.size() ? gemPayouts[index] : 0;
    // Paid when the mask lands; in the cycle this also steps past the bonus stage, so a
    // process stopped before its end neither loses the pay nor plays it again.
    GameLoop::PayBonusStage(pay, gems);
    engine::Log::Info(std::string("bonus: ") + ColourName(outcome) + " pays " +
                      std::to_string(pay) + " and " + std::to_string(gems) + " gems");
    CallLater("Finish", endDelay);
}

// Landed schedules this by the name "Finish", so the string and the method must change together.
void BonusStage::Finish() {
    if (GameLoop::Instance) {
        GameLoop::Instance->LocalGameEnd();
    } else {
        GameLoop::LevelEnd(engine::Arg());
    }
}

}  // namespace game
