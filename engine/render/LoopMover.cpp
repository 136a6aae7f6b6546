#include "engine/render/LoopMover.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

void LoopMover::OnStart() {
    start_ = Owner()->LocalPosition();
}

void LoopMover::OnFrame() {
    clock_ += GetTime().frameTime;
    const float phase =
        period > 0.0f ? static_cast<float>(std::fmod(clock_, period) / period) : 0.0f;
    const float t = 0.5f - 0.5f * std::cos(phase * 2.0f * kPi);
    Owner()->SetLocalPosition(start_ + travel * t);
    if (spinDegreesPerSecond != 0.0f) {
        Vec3 e = Owner()->LocalEuler();
        e.y += spinDegreesPerSecond * GetTime().frameTime;
        Owner()->SetLocalEuler(e);
    }
}

}  // namespace engine
