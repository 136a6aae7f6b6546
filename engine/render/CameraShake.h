#pragma once
// Camera shake and the hit flash: short screen effects the game triggers on impacts (a
// knock-off, a merge, a cutter). The shake moves the view sideways and up and down by a
// decaying wobble without touching the camera's object, so camera rigs and the game's own
// camera maths stay as they are; the flash tints the whole 3D picture (not the interface) with
// a colour that fades out. Both run on the unscaled clock, so a slowed or paused game still
// ends them. A runtime service: Runtime::Service<CameraShake>() makes it on first use.
#include "engine/core/Math.h"
#include "engine/runtime/Runtime.h"

namespace engine {

class CameraShake final : public RuntimeService {
public:
    explicit CameraShake(Runtime& runtime) : runtime_(runtime) {}

    // Starts a shake of `amplitude` world units over `seconds`; a stronger shake replaces a
    // weaker one still running, a weaker one leaves it.
    void Shake(float amplitude, float seconds);
    // Starts a flash of `color` (its alpha the strength at the start) fading over `seconds`.
    void Flash(const Rgba& color, float seconds);
    void Stop();

    // View offset now, in the camera's right and up directions (world units).
    Vec2 Offset() const;
    // Flash colour now; alpha 0 when none.
    Rgba FlashColor() const;
    bool Active() const;

private:
    double Now() const;
    Runtime& runtime_;
    float amplitude_ = 0.0f;
    float shakeSeconds_ = 0.0f;
    double shakeStart_ = 0.0;
    Rgba flash_{0, 0, 0, 0};
    float flashSeconds_ = 0.0f;
    double flashStart_ = 0.0;
};

}  // namespace engine
