/*
 * Runs a bill from its idle motion to its payment. Two looping tweens turn and bob it from the
 * start; the first touch by the runner or a mask fills in DiamondUIAnim's statics, adds the coins,
 * plays the particles and switches the bill off.
 */
#include "game/course/Dollars.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleBurst.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenService.h"
#include "game/course/DiamondUIAnim.h"
#include "game/flow/GameLoop.h"

namespace game {

namespace {
constexpr float kTurnDegrees = 30.0f;
constexpr float kTurnSeconds = 1.0f;
constexpr float kBobHeight = 0.02f;
constexpr float kBobSeconds = 0.2f;
// Bills further along the course start bobbing later.
constexpr float kDelayPerMetre = 0.5f;
constexpr float kDelayOffset = 2.5f;
}  // namespace

void Dollars::OnStart() {
    engine::SceneObject* self = Owner();
    engine::TweenService& tweens = GetRuntime().Tweens();
    const engine::Vec3 euler = self->LocalEuler();
    tweens
        .LocalRotate(self, euler + engine::Vec3(0.0f, kTurnDegrees, 0.0f), kTurnSeconds,
                     engine::RotateMode::Shortest)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
    const engine::Vec3 at = self->Position();
    // A bill at z = 9 waits 0.5 * 9 - 2.5 = 2 seconds; up to z = 5 the result is not positive and
    // the bobbing starts at once.
    const float delay = kDelayPerMetre * at.z - kDelayOffset;
    auto bob = tweens.MoveY(self, at.y + kBobHeight, kBobSeconds);
    bob.SetLoops(-1, engine::LoopType::Yoyo);
    if (delay > 0.0f) bob.SetDelay(delay);
}

void Dollars::OnTriggerEntered(engine::Collider& other) {
    engine::SceneObject* obj = other.Owner();
    if (!obj || !(obj->CompareTag("Player") || obj->CompareTag("Collectable"))) return;
    // A second contact in the same step must not pay again.
    if (!Owner()->ActiveSelf()) return;
    // Both statics must be set before AddCoin, as the coin burst reads them when the coins are
    // announced. One copy is shown per coin.
    DiamondUIAnim::InstantiateCount = amount;
    DiamondUIAnim::BeginWorldPosition = Owner()->Position();
    GameLoop::AddCoin(amount, true);
    if (engine::ParticleBurst* burst = particle.Alive()) {
        // The burst is a child of the bill and would be switched off with it below, so it is
        // detached first.
        burst->Detach();
        burst->Play();
    }
    Owner()->SetActive(false);
}

}  // namespace game
