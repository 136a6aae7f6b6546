/*
 * Moves a needle along a triangle wave and places a marker where it points. OnFrame adds up its
 * own swing time, AngleAt turns that into an angle and MarkerX turns the angle into a position.
 */
#include "game/ui/MultiplierNeedle.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/AnchoredRect.h"
#include "engine/ui/CanvasGroup.h"

namespace game {

float MultiplierNeedle::AngleAt(double seconds) const {
    const double amplitude = std::fabs(static_cast<double>(maxAngle));
    // The negated test also rejects a NaN speed.
    if (amplitude <= 0.0 || !(degreesPerSecond > 0.0f)) return 0.0f;
    // One full swing (0 -> +A -> 0 -> -A -> 0) covers 4A degrees.
    const double period = 4.0 * amplitude;
    double d = std::fmod(seconds * static_cast<double>(degreesPerSecond), period);
    if (d < 0.0) d += period;
    double a = 0.0;
    if (d < amplitude) {
        a = d;
    } else if (d < 3.0 * amplitude) {
        // With 30 degrees at 60 per second, 0.75 s gives d = 45 and an angle of 15; 1.75 s gives d
        // = 105 and an angle of -15.
        a = 2.0 * amplitude - d;
    } else {
        a = d - 4.0 * amplitude;
    }
    return static_cast<float>(a);
}

float MultiplierNeedle::MarkerX(float angleDegrees) const {
    constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;
    // Turning about Z counter-clockwise leans the needle to the left.
    return -radius * std::tan(angleDegrees * kRadiansPerDegree);
}

void MultiplierNeedle::OnFrame() {
    engine::CanvasGroup* g = group.Alive();
    // Returning before the time is added lets the swing resume from the same angle. Without a
    // group the needle keeps swinging.
    if (g && !g->interactable) return;
    swingTime_ += static_cast<double>(GetTime().frameTime);
    const float angle = AngleAt(swingTime_);
    Owner()->SetLocalEuler(engine::Vec3(0.0f, 0.0f, angle));
    if (engine::AnchoredRect* m = marker.Alive()) {
        engine::Vec2 p = m->anchoredPosition;
        p.x = MarkerX(angle);
        m->anchoredPosition = p;
    }
}

}  // namespace game
