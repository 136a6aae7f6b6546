#pragma once
// A spring-bone jiggle on one bone, added at run time: a point mass (the bone's centre of mass)
// hangs off the bone on a damped spring that pulls it back to where the bone's rest pose puts
// it; gravity, wind and noise push it; inertia makes it lag behind the parent's movement and
// turning. The bone is turned each frame so that it points at the mass. Every setting is read
// each frame, so it can be changed at any time; destroying the component leaves the bone where
// it is (callers tween it back to rest).
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class SpringBone : public Component {
public:
    // The mass sits at `centerOfMass` in the bone's rest frame when `useCenterOfMass`, else at
    // the bone's first child (or `centerOfMass` when it has none).
    bool useCenterOfMass = true;
    Vec3 centerOfMass{0.0f, -1.0f, 0.0f};
    // 0: the mass moves rigidly with the bone's anchor; 1: it stays where it was in the world.
    float centerOfMassInertia = 0.0f;
    // 0: the mass turns with the parent; 1: parent turns do not carry it.
    float rotationInertia = 0.0f;
    float gravity = 0.0f;  // multiples of 9.81 m/s² downward
    bool useWind = false;
    Vec3 windDirection{1.0f, 0.0f, 0.0f};
    float windStrength = 0.0f;  // acceleration in spring units (see docs)
    bool useNoise = false;
    float noiseStrength = 0.0f;   // displacement, in bone lengths
    float noiseScale = 0.0f;      // how much neighbouring bones differ
    float noiseSpeed = 0.0f;      // how fast the noise changes
    float springStrength = 0.5f;  // 0..1: stiffness of the pull back to rest
    float damping = 0.5f;         // 0..1: how fast the sway dies out

    // The rest pose is the bone's local rotation when the component starts.
    const Quat& RestRotation() const { return restRotation_; }
    Vec3 MassPosition() const { return mass_; }

    // One frame of `dt` seconds, in sub-steps of at most `maxSubstep` (shortened further where
    // the spring is stiff or damped enough to need it). The default is the full-detail step.
    void Advance(float dt);
    void Advance(float dt, float maxSubstep);
    // Carries the mass rigidly along with whatever the anchor and the parent did since the last
    // step, so a spring that sat out frames goes on from the bone's present pose instead of
    // swinging from where it was left.
    void Rebase();

    void OnCreate() override;
    void OnEnabled() override;
    void OnDestroyed() override;

private:
    friend class AnimationSystem;
    Vec3 RestOffset() const;
    Quat ParentRotation() const;
    void Reset();

    Quat restRotation_{1, 0, 0, 0};
    Vec3 mass_{0.0f};
    Vec3 velocity_{0.0f};
    Vec3 lastAnchor_{0.0f};
    Quat lastParentRotation_{1, 0, 0, 0};
    double noiseClock_ = 0.0;
    bool hasRest_ = false;
    // Kept by the animation service's level of detail: the rig this bone belongs to (bones of
    // one rig always share a decision), the time it has not yet been stepped over and whether
    // it sat out frames without keeping count.
    uint32_t detailGroup_ = 0;
    float pendingDt_ = 0.0f;
    bool parked_ = false;
};

// sin(x) within about 1e-7 of the library's, for the spring's noise: cheaper than a call to the
// library for the six sines every bone takes every frame. SwaySines takes `count` at once.
float SwaySine(float radians);
void SwaySines(const float* radians, float* out, int count);

}  // namespace engine
