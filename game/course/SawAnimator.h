#pragma once
// A spinning saw blade that slides from side to side. The hit is delivered by the event
// trigger on the same object; the saw keeps that trigger's vector argument equal to its hit
// power with x signed by the way it is moving, so knocked-off pieces fly along with the blade.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class SceneObject;
}

namespace game {

class SawAnimator : public engine::Component {
public:
    // Degrees the blade turns per spin loop, and the loop's length.
    static constexpr float kSpinDegrees = 30.0f;
    static constexpr float kSpinSeconds = 0.1f;

    float limit = 2.0f;          // local x of one end of the slide; the other is -limit
    float duration = 1.5f;       // seconds for one slide
    float beginPosition = 0.0f;  // seconds into the first slide where the motion starts
    engine::SceneObject* selfTransform = nullptr;  // own object, cached at start
    engine::Vec3 hitPower{3.0f, 2.0f, 0.0f};
    engine::Vec3 prevPosition{0.0f};
    int lastDir = 0;

    // Starts one slide cycle `beginPosition` seconds in.
    void Anim(float beginPosition);

    void OnStart() override;
    void OnPhysicsStep() override;
};

}  // namespace game
