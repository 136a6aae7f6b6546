#pragma once
// The idle bobbing and turning of a lipstick on the course: an endless yoyo scale and an
// endless turn about the vertical axis, both started at the phase `beginTime`.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class LipstickAnimator : public engine::Component {
public:
    float beginTime = 0.0f;  // seconds into the loops at which they start

    void OnStart() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    void StartLoops();

    engine::Vec3 baseScale_{1.0f};
    bool started_ = false;
};

}  // namespace game
