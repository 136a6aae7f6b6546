#include "engine/render/LoopMover.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

#include <cmath>
#include <cstdint>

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

// The last wave and spin worked out on this thread, by the bits of their arguments: the pieces
// of a course start together and share their period and spin, so most movers of a frame ask
// for the cosines the mover before them asked for.
struct Recent {
    bool haveWave = false, haveSpin = false;
    uint32_t phaseBits = 0, halfBits = 0;
    float wave = 0.0f, cosHalf = 1.0f, sinHalf = 0.0f;
};
thread_local Recent recent;

float Wave(float phase) {
    const auto bits = BitsAs<uint32_t>(phase);
    if (!recent.haveWave || recent.phaseBits != bits) {
        recent.wave = 0.5f - 0.5f * std::cos(phase * 2.0f * kPi);
        recent.phaseBits = bits;
        recent.haveWave = true;
    }
    return recent.wave;
}

// The turn by 2 * half about y.
Quat Spin(float half) {
    const auto bits = BitsAs<uint32_t>(half);
    if (!recent.haveSpin || recent.halfBits != bits) {
        recent.cosHalf = std::cos(half);
        recent.sinHalf = std::sin(half);
        recent.halfBits = bits;
        recent.haveSpin = true;
    }
    return Quat(recent.cosHalf, 0.0f, recent.sinHalf, 0.0f);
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
    const float t = Wave(phase);
    Owner()->SetLocalPosition(start_ + travel * t);
    if (spinDegreesPerSecond != 0.0f) {
        if (!spinRead_ || Owner()->LocalRotation() != written_) ReadSpin();
        yawDegrees_ = WrapDegrees(yawDegrees_ + spinDegreesPerSecond * GetTime().frameTime);
        const float half = static_cast<float>(glm::radians(yawDegrees_)) * 0.5f;
        // The same order as an Euler rotation: y applied over the tilt.
        const Quat spin = Spin(half);
        // Without a tilt the product would give the spin back to the bit, save a negative
        // zero sine, which it makes positive.
        const bool untilted = tilt_.w == 1.0f && tilt_.x == 0.0f && tilt_.y == 0.0f &&
                              tilt_.z == 0.0f && !(spin.y == 0.0f && std::signbit(spin.y));
        Owner()->SetLocalRotation(untilted ? spin : spin * tilt_);
        written_ = Owner()->LocalRotation();
    }
}

}  // namespace engine
