#include "engine/render/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

namespace engine {

double CameraShake::Now() const {
    return runtime_.GetTime().unscaledTime;
}

void CameraShake::Shake(float amplitude, float seconds) {
    if (amplitude <= 0.0f || seconds <= 0.0f) return;
    // What is left of the running shake, to compare with the new one.
    const float left =
        shakeSeconds_ > 0.0f
            ? amplitude_ *
                  std::max(0.0f, 1.0f - static_cast<float>(Now() - shakeStart_) / shakeSeconds_)
            : 0.0f;
    if (amplitude < left) return;
    amplitude_ = amplitude;
    shakeSeconds_ = seconds;
    shakeStart_ = Now();
}

void CameraShake::Flash(const Rgba& color, float seconds) {
    if (color.a <= 0.0f || seconds <= 0.0f) return;
    flash_ = color;
    flashSeconds_ = seconds;
    flashStart_ = Now();
}

void CameraShake::Stop() {
    shakeSeconds_ = 0.0f;
    flashSeconds_ = 0.0f;
}

Vec2 CameraShake::Offset() const {
    if (shakeSeconds_ <= 0.0f) return Vec2(0.0f);
    const float t = static_cast<float>(Now() - shakeStart_);
    if (t < 0.0f || t >= shakeSeconds_) return Vec2(0.0f);
    const float decay = 1.0f - t / shakeSeconds_;
    // Two unrelated frequencies give a wobble that does not look like a circle; the phase
    // makes the first frame already move.
    return amplitude_ * decay * decay *
           Vec2(std::sin(t * 53.0f + 0.7f), 0.7f * std::sin(t * 71.0f + 2.1f));
}

Rgba CameraShake::FlashColor() const {
    if (flashSeconds_ <= 0.0f) return Rgba{0, 0, 0, 0};
    const float t = static_cast<float>(Now() - flashStart_);
    if (t < 0.0f || t >= flashSeconds_) return Rgba{0, 0, 0, 0};
    Rgba c = flash_;
    c.a *= 1.0f - t / flashSeconds_;
    return c;
}

bool CameraShake::Active() const {
    const double now = Now();
    return (shakeSeconds_ > 0.0f && now - shakeStart_ < shakeSeconds_) ||
           (flashSeconds_ > 0.0f && now - flashStart_ < flashSeconds_);
}

}  // namespace engine
