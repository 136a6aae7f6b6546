/*
 * Each frame sets the local position from a running clock and, if a spin speed is set, turns the
 * rotation on by one step. Positions are computed from the start point, not accumulated, so they
 * do not drift and outside moves are overwritten.
 */
#include "engine/render/LoopMover.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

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
    // A period of zero or less holds the phase at 0, which keeps the object at its start.
    const float phase =
        period > 0.0f ? static_cast<float>(std::fmod(clock_, period) / period) : 0.0f;
    // A cosine eases the turns: phase 0 gives 0, 0.25 gives 0.5, 0.5 gives 1 (full travel), and 1
    // is back at 0.
    const float t = 0.5f - 0.5f * std::cos(phase * 2.0f * kPi);
    Owner()->SetLocalPosition(start_ + travel * t);
    if (spinDegreesPerSecond != 0.0f) {
        if (!spinRead_ || Owner()->LocalRotation() != written_) ReadSpin();
        yawDegrees_ = std::fmod(yawDegrees_ + spinDegreesPerSecond * GetTime().frameTime, 360.0);
        // Quaternions take half the angle: a yaw of 90 degrees gives w = y = 0.707.
        const float half = static_cast<float>(glm::radians(yawDegrees_)) * 0.5f;
        // The same order as an Euler rotation: y applied over the tilt.
        Owner()->SetLocalRotation(Quat(std::cos(half), 0.0f, std::sin(half), 0.0f) * tilt_);
        // Read back after the write, so the exact comparison above uses the value the object
        // really holds.
        written_ = Owner()->LocalRotation();
    }
}

}  // namespace engine
