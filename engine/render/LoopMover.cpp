#include "engine/render/LoopMover.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

#include <cmath>

namespace engine {

namespace {

// std::fmod(x, y) for y > 0, to the bit, without its long division on most calls: `periods`
// remembers how many whole y the last call took off, and for x >= 0 the fused multiply-add
// x - periods * y, rounded once, is the remainder itself whenever it lies in [0, y) (a
// remainder is always representable). Only when x has moved past a multiple of y, or is
// negative, does the division run.
double Remainder(double x, double y, double& periods) {
    if (x >= 0.0) {
        const double r = std::fma(-periods, y, x);
        if (r >= 0.0 && r < y) return r;
    }
    const double exact = std::fmod(x, y);
    periods = std::nearbyint((x - exact) / y);
    return exact;
}

// std::fmod(angle, 360) to the bit: an angle already within a turn comes back as it is.
double WrapDegrees(double angle) {
    return std::fabs(angle) < 360.0 ? angle : std::fmod(angle, 360.0);
}

}  // namespace

void LoopMover::OnStart() {
    start_ = Owner()->LocalPosition();
}

void LoopMover::ReadSpin() {
    const Vec3 e = Owner()->LocalEuler();
    yawDegrees_ = e.y;
    tilt_ = QuatFromEuler(Vec3(e.x, 0.0f, e.z));
    spinRead_ = true;
}

void LoopMover::OnFrame() {
    clock_ += GetTime().frameTime;
    const float phase =
        period > 0.0f ? static_cast<float>(Remainder(clock_, period, periods_) / period) : 0.0f;
    const float t = 0.5f - 0.5f * std::cos(phase * 2.0f * kPi);
    Owner()->SetLocalPosition(start_ + travel * t);
    if (spinDegreesPerSecond != 0.0f) {
        if (!spinRead_ || Owner()->LocalRotation() != written_) ReadSpin();
        yawDegrees_ = WrapDegrees(yawDegrees_ + spinDegreesPerSecond * GetTime().frameTime);
        const float half = static_cast<float>(glm::radians(yawDegrees_)) * 0.5f;
        // The same order as an Euler rotation: y applied over the tilt.
        Owner()->SetLocalRotation(Quat(std::cos(half), 0.0f, std::sin(half), 0.0f) * tilt_);
        written_ = Owner()->LocalRotation();
    }
}

}  // namespace engine
