#pragma once
// A punch bag that swings to and fro on its pivot. As with the saw, the hit is delivered by the
// event trigger on the same object; the bag keeps that trigger's vector argument equal to its
// hit power with x signed by the way it is swinging.
#include "engine/core/Arg.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "framework/ScriptBase.h"

namespace engine {
class SceneObject;
}

namespace game {

class PunchBagAnimator : public OrvGameBase::ScriptBase {
public:
    engine::Vec3 rotate{0.0f, 0.0f, 35.0f};  // Euler degrees of one end of the swing
    float duration = 0.6f;                   // seconds from rest to one end at game speed 1
    engine::Ease ease = engine::Ease::InOutSine;
    engine::Vec3 hitPower{3.0f, 2.0f, 0.0f};
    engine::Vec3 prevAngles{0.0f};
    engine::SceneObject* selfTransform = nullptr;  // own object, cached at start
    int lastDir = 0;
    float modifiedDuration = 0.6f;  // duration at the current game speed

    // Starts one swing cycle.
    void Anim();
    // Handler of ConfigFetched (the argument is ignored): follows the game speed.
    void SetDuration(const engine::Arg& o);

    void OnEnabled() override;
    void OnStart() override;
    void OnPhysicsStep() override;
};

}  // namespace game
