#include "engine/anim/SpringBone.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {

Quat FromTo(const Vec3& from, const Vec3& to) {
    const float lf = glm::length(from), lt = glm::length(to);
    if (lf < 1e-6f || lt < 1e-6f) return Quat(1, 0, 0, 0);
    const Vec3 a = from / lf, b = to / lt;
    const float d = glm::dot(a, b);
    if (d > 0.999999f) return Quat(1, 0, 0, 0);
    if (d < -0.999999f) {
        Vec3 axis = glm::cross(Vec3(1, 0, 0), a);
        if (glm::length(axis) < 1e-4f) axis = glm::cross(Vec3(0, 0, 1), a);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    return glm::angleAxis(std::acos(d), glm::normalize(glm::cross(a, b)));
}

// Smooth pseudo-noise in [-1, 1] per axis: sums of incommensurate sines, cheap and
// deterministic (the runtime's runs must replay frame for frame).
Vec3 Noise(double t) {
    const auto n = [](double x, double a, double b) {
        return static_cast<float>(0.6 * std::sin(x * a) + 0.4 * std::sin(x * b + 1.7));
    };
    return Vec3(n(t, 1.0, 2.31), n(t + 17.3, 1.13, 2.71), n(t + 41.9, 0.91, 2.03));
}

constexpr float kStiffness = 400.0f;  // s^-2 at springStrength 1
constexpr float kGravity = 9.81f;
constexpr float kMaxSubstep = 1.0f / 120.0f;

}  // namespace

void SpringBone::OnCreate() {
    GetRuntime().Service<AnimationSystem>().Add(this);
    restRotation_ = Owner()->LocalRotation();
    hasRest_ = true;
    Reset();
}

void SpringBone::OnEnabled() {
    if (hasRest_) Reset();
}

void SpringBone::OnDestroyed() {
    if (auto* system = GetRuntime().FindService<AnimationSystem>()) system->Remove(this);
}

Quat SpringBone::ParentRotation() const {
    const SceneObject* parent = Owner()->Parent();
    return parent ? parent->Rotation() : Quat(1, 0, 0, 0);
}

Vec3 SpringBone::RestOffset() const {
    Vec3 offset = centerOfMass;
    if (!useCenterOfMass) {
        if (const SceneObject* child = Owner()->FirstChild()) offset = child->LocalPosition();
    }
    return offset * Owner()->LossyScale();
}

void SpringBone::Reset() {
    SceneObject& bone = *Owner();
    lastAnchor_ = bone.Position();
    lastParentRotation_ = ParentRotation();
    mass_ = lastAnchor_ + lastParentRotation_ * restRotation_ * RestOffset();
    velocity_ = Vec3(0.0f);
}

void SpringBone::Advance(float dt) {
    if (dt <= 0.0f) return;
    SceneObject& bone = *Owner();
    const Vec3 anchor = bone.Position();
    const Quat parentRot = ParentRotation();
    const Quat restWorld = parentRot * restRotation_;
    const Vec3 offset = RestOffset();
    const float length = glm::length(offset);
    if (length < 1e-6f) return;

    // Inertia: how much of the anchor's move and the parent's turn since the last frame the
    // mass is carried along.
    const float carryMove = 1.0f - std::clamp(centerOfMassInertia, 0.0f, 1.0f);
    const float carryTurn = 1.0f - std::clamp(rotationInertia, 0.0f, 1.0f);
    const Quat turn = glm::slerp(
        Quat(1, 0, 0, 0), glm::normalize(parentRot * glm::inverse(lastParentRotation_)), carryTurn);
    mass_ = lastAnchor_ + turn * (mass_ - lastAnchor_) + (anchor - lastAnchor_) * carryMove;
    velocity_ = turn * velocity_;

    const float k = kStiffness * std::clamp(springStrength, 0.0f, 1.0f);
    const float c = 2.0f * std::sqrt(k) * std::max(damping, 0.0f);
    Vec3 push(0.0f, -kGravity * gravity, 0.0f);
    if (useWind && glm::length(windDirection) > 1e-6f) {
        const float gust = 0.75f + 0.25f * std::sin(static_cast<float>(noiseClock_) * 1.3f);
        push += glm::normalize(windDirection) * (windStrength * k * length * gust);
    }
    if (useNoise) {
        const double phase = glm::dot(anchor, Vec3(1.0f, 1.3f, 0.7f)) * noiseScale * 100.0;
        push += Noise(noiseClock_ * noiseSpeed * 20.0 + phase) * (noiseStrength * k * length);
    }
    noiseClock_ += dt;

    const Vec3 target = anchor + restWorld * offset;
    const int steps = std::clamp(static_cast<int>(std::ceil(dt / kMaxSubstep)), 1, 8);
    const float h = dt / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) {
        const Vec3 accel = k * (target - mass_) - c * velocity_ + push;
        velocity_ += accel * h;
        mass_ += velocity_ * h;
        // The bone does not stretch: keep the mass at the bone's length from its anchor.
        Vec3 arm = mass_ - anchor;
        const float armLength = glm::length(arm);
        if (armLength > 1e-6f) {
            const Vec3 n = arm / armLength;
            mass_ = anchor + n * length;
            velocity_ -= n * glm::dot(velocity_, n);
        }
    }
    bone.SetRotation(FromTo(restWorld * offset, mass_ - anchor) * restWorld);
    lastAnchor_ = anchor;
    lastParentRotation_ = parentRot;
}

}  // namespace engine
