/*
 * Turns a "Player" object's arrival in the trigger into a win and a delayed level end.
 * OnTriggerEntered starts EndAfterDelay, and NoteFail, which listens for LevelFail, can cancel it;
 * `reached` and `failed` carry the state between them.
 */
#include "game/course/MannequinLevelEnd.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "framework/Events.h"
#include "game/flow/GameLoop.h"

namespace game {

void MannequinLevelEnd::OnEnabled() {
    AddEvent(OrvGameBase::EventName::LevelFail, ORV_LISTENER(&MannequinLevelEnd::NoteFail));
}

void MannequinLevelEnd::NoteFail(const engine::Arg&) {
    failed = true;
    // A failure during the delay still cancels the pending end, although PlayerWin has already
    // been announced.
    if (endTask_.IsRunning()) StopTask(endTask_);
}

void MannequinLevelEnd::OnTriggerEntered(engine::Collider& other) {
    engine::SceneObject* obj = other.Owner();
    if (reached || failed || !obj || !obj->CompareTag("Player")) return;
    reached = true;
    if (auto* own = Owner()->GetComponent<engine::Collider>()) own->SetEnabled(false);
    OrvGameBase::Events::InvokeEvent(OrvGameBase::EventName::PlayerWin, engine::Arg());
    endTask_ = StartTask(EndAfterDelay());
}

engine::TimedTask MannequinLevelEnd::EndAfterDelay() {
    if (delay > 0.0f) co_await engine::WaitSeconds(delay);
    // Covers a failure raised while PlayerWin was being announced, when endTask_ held no task yet
    // for NoteFail to stop.
    if (failed) co_return;
    if (GameLoop::Instance) {
        GameLoop::Instance->LocalGameEnd();
    } else {
        engine::Log::Error("MannequinLevelEnd on '" + Owner()->Name() +
                           "': the scene has no game loop; the level cannot end");
    }
}

}  // namespace game
