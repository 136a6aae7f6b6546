#include "engine/anim/SpringBone.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/runtime/Runtime.h"

namespace engine {

namespace {

// The shortest turn taking the direction of `from` onto that of `to`. Half-way quaternion form
// on the unnormalised vectors (|a||b| + a.b, a x b), normalised once: no inverse trigonometry
// and one square root for both lengths, as this runs for every bone every frame.
Quat FromTo(const Vec3& from, const Vec3& to) {
    const float lf2 = glm::dot(from, from), lt2 = glm::dot(to, to);
    if (lf2 < 1e-12f || lt2 < 1e-12f) return Quat(1, 0, 0, 0);
    const float lengths = std::sqrt(lf2 * lt2);
    const float dot = glm::dot(from, to);
    if (dot > 0.999999f * lengths) return Quat(1, 0, 0, 0);
    if (dot < -0.999999f * lengths) {
        const Vec3 a = from / std::sqrt(lf2);
        Vec3 axis = glm::cross(Vec3(1, 0, 0), a);
        if (glm::length(axis) < 1e-4f) axis = glm::cross(Vec3(0, 0, 1), a);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    const Vec3 c = glm::cross(from, to);
    return glm::normalize(Quat(lengths + dot, c.x, c.y, c.z));
}

// The inverse of a rotation kept as a unit quaternion: its conjugate (no division by the norm).
Quat Conjugate(const Quat& q) {
    return Quat(q.w, -q.x, -q.y, -q.z);
}

// Smooth pseudo-noise in [-1, 1] per axis: sums of incommensurate sines, cheap and
// deterministic (the runtime's runs must replay frame for frame). The phases are formed in
// double, as the clock and the position term grow large, and the sines are taken in float
// (SwaySines): this runs for every bone every frame, and float precision is far below what a sway
// shows.
Vec3 Noise(double t) {
    const double x[3] = {t, t + 17.3, t + 41.9};
    const float phases[6] = {
        static_cast<float>(x[0] * 1.0),        static_cast<float>(x[1] * 1.13),
        static_cast<float>(x[2] * 0.91),       static_cast<float>(x[0] * 2.31 + 1.7),
        static_cast<float>(x[1] * 2.71 + 1.7), static_cast<float>(x[2] * 2.03 + 1.7)};
    float s[6];
    SwaySines(phases, s, 6);
    return Vec3(0.6f * s[0] + 0.4f * s[3], 0.6f * s[1] + 0.4f * s[4], 0.6f * s[2] + 0.4f * s[5]);
}

constexpr float kStiffness = 400.0f;  // s^-2 at springStrength 1
constexpr float kGravity = 9.81f;
constexpr float kMaxSubstep = 1.0f / 120.0f;

// What a frame of the spring needs of the hierarchy: the bone's world position and lossy scale
// and its parent's world rotation, in one walk up the parents (the same products, in the same
// order, as the object's own accessors, which would walk it once each, less those with an
// identity rotation).
struct BonePose {
    Vec3 anchor;
    Quat parentRotation{1, 0, 0, 0};
    Vec3 scale;
};

// Kept inline in the step, where it is most of the walk's cost to call.
[[gnu::always_inline]] inline BonePose PoseOf(const SceneObject& bone) {
    BonePose pose{bone.LocalPosition(), Quat(1, 0, 0, 0), bone.LocalScale()};
    bool first = true;
    for (const SceneObject* o = bone.Parent(); o; o = o->Parent()) {
        const Quat& r = o->LocalRotation();
        // Objects that only group others (a rig's shell, say) keep the identity rotation: the
        // two products with it are skipped, which changes at most the sign of a zero.
        const bool turns = r.w != 1.0f || r.x != 0.0f || r.y != 0.0f || r.z != 0.0f;
        const Vec3 scaled = o->LocalScale() * pose.anchor;
        pose.anchor = o->LocalPosition() + (turns ? r * scaled : scaled);
        if (first)
            pose.parentRotation = r;
        else if (turns)
            pose.parentRotation = r * pose.parentRotation;
        pose.scale *= o->LocalScale();
        first = false;
    }
    return pose;
}

// The part of a turn that carries the mass along: the whole turn, none of it, or a slerp.
Quat CarriedTurn(const Quat& turn, float carry) {
    if (carry >= 1.0f) return turn;
    if (carry <= 0.0f) return Quat(1, 0, 0, 0);
    return glm::slerp(Quat(1, 0, 0, 0), turn, carry);
}

}  // namespace

namespace {

// Two doubles side by side: the compiler's vector extension, which becomes one register of the
// target's vector unit where it has one and plain arithmetic where it has not.
typedef double Pair __attribute__((vector_size(16)));
typedef long long PairBits __attribute__((vector_size(16)));

// sin of two arguments at once. Each argument is brought into [-pi/2, pi/2] in double (exact
// enough for the large phases the noise reaches: the whole turns are rounded off by adding and
// taking away 1.5 * 2^52, and a turn beyond a quarter is folded back) and an odd polynomial of
// degree 11 does the rest. No branches: the two lanes go through the same operations.
Pair SinePair(Pair x) {
    constexpr double kTwoPi = 6.283185307179586;
    constexpr double kPiD = 3.141592653589793;
    constexpr double kRound = 6755399441055744.0;
    const PairBits signBit = {static_cast<long long>(0x8000000000000000ull),
                              static_cast<long long>(0x8000000000000000ull)};
    const Pair turns = x * (1.0 / kTwoPi);
    const Pair whole = (turns + kRound) - kRound;
    const Pair r = x - whole * kTwoPi;  // [-pi, pi]
    const PairBits rBits = BitsAs<PairBits>(r);
    const Pair pis = {kPiD, kPiD};
    const PairBits signedPiBits = (rBits & signBit) | BitsAs<PairBits>(pis);
    const Pair signedPi = BitsAs<Pair>(signedPiBits);
    const PairBits absBits = rBits & ~signBit;
    const Pair absR = BitsAs<Pair>(absBits);
    const PairBits beyond = absR > 0.5 * kPiD;  // all ones where a quarter turn is passed
    const Pair folded = signedPi - r;
    const PairBits fBits = (beyond & BitsAs<PairBits>(folded)) | (~beyond & rBits);
    const Pair f = BitsAs<Pair>(fBits);
    const Pair f2 = f * f;
    return f * (1.0 +
                f2 * (-1.0 / 6.0 +
                      f2 * (1.0 / 120.0 + f2 * (-1.0 / 5040.0 + f2 * (1.0 / 362880.0 +
                                                                      f2 * (-1.0 / 39916800.0))))));
}

}  // namespace

void SwaySines(const float* radians, float* out, int count) {
    constexpr double kTurnsPerRadian = 1.0 / 6.283185307179586;
    for (int i = 0; i < count; i += 2) {
        const bool two = i + 1 < count;
        const Pair x = {radians[i], two ? radians[i + 1] : 0.0f};
        const Pair s = SinePair(x);
        out[i] = static_cast<float>(s[0]);
        if (two) out[i + 1] = static_cast<float>(s[1]);
    }
    // Arguments beyond the whole turns the rounding above can take are left to the library.
    for (int i = 0; i < count; ++i) {
        if (!(std::fabs(static_cast<double>(radians[i]) * kTurnsPerRadian) < 1e15))
            out[i] = std::sin(radians[i]);
    }
}

float SwaySine(float radians) {
    float out = 0.0f;
    SwaySines(&radians, &out, 1);
    return out;
}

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

void SpringBone::Rebase() {
    if (!hasRest_) return;
    const BonePose pose = PoseOf(*Owner());
    const Quat turn = pose.parentRotation == lastParentRotation_
                          ? Quat(1, 0, 0, 0)
                          : glm::normalize(pose.parentRotation * Conjugate(lastParentRotation_));
    mass_ = pose.anchor + turn * (mass_ - lastAnchor_);
    velocity_ = turn * velocity_;
    lastAnchor_ = pose.anchor;
    lastParentRotation_ = pose.parentRotation;
}

void SpringBone::Advance(float dt) {
    Advance(dt, kMaxSubstep);
}

void SpringBone::Advance(float dt, float maxSubstep) {
    if (dt <= 0.0f) return;
    SceneObject& bone = *Owner();
    const BonePose pose = PoseOf(bone);
    const Vec3 anchor = pose.anchor;
    const Quat parentRot = pose.parentRotation;
    // Rig bones mostly rest at the identity rotation: the product with it is skipped.
    const bool restTurns = restRotation_.w != 1.0f || restRotation_.x != 0.0f ||
                           restRotation_.y != 0.0f || restRotation_.z != 0.0f;
    const Quat restWorld = restTurns ? parentRot * restRotation_ : parentRot;
    Vec3 offset = centerOfMass;
    if (!useCenterOfMass) {
        if (const SceneObject* child = bone.FirstChild()) offset = child->LocalPosition();
    }
    offset *= pose.scale;
    const float length = glm::length(offset);
    if (length < 1e-6f) return;

    // Inertia: how much of the anchor's move and the parent's turn since the last frame the
    // mass is carried along.
    const float carryMove = 1.0f - std::clamp(centerOfMassInertia, 0.0f, 1.0f);
    const float carryTurn = 1.0f - std::clamp(rotationInertia, 0.0f, 1.0f);
    const Quat turn =
        parentRot == lastParentRotation_
            ? Quat(1, 0, 0, 0)
            : CarriedTurn(glm::normalize(parentRot * Conjugate(lastParentRotation_)), carryTurn);
    // A parent that did not turn gives a turn with no axis part, which leaves vectors as they
    // are to the bit: the two rotations are skipped then.
    const bool turned = turn.x != 0.0f || turn.y != 0.0f || turn.z != 0.0f;
    mass_ = lastAnchor_ + (turned ? turn * (mass_ - lastAnchor_) : mass_ - lastAnchor_) +
            (anchor - lastAnchor_) * carryMove;
    if (turned) velocity_ = turn * velocity_;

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

    const Vec3 restArm = restWorld * offset;
    const Vec3 target = anchor + restArm;
    // Steps longer than the full-detail one stay below the spring's own time scales (1/w and
    // 1/c), where the explicit step stays stable and does not overshoot.
    if (maxSubstep > kMaxSubstep) {
        if (k > 0.0f) maxSubstep = std::min(maxSubstep, 0.7f / std::sqrt(k));
        if (c > 0.0f) maxSubstep = std::min(maxSubstep, 0.7f / c);
        maxSubstep = std::max(maxSubstep, kMaxSubstep);
    }
    const int steps = std::clamp(static_cast<int>(std::ceil(dt / maxSubstep)), 1, 8);
    const float h = dt / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) {
        const Vec3 accel = k * (target - mass_) - c * velocity_ + push;
        velocity_ += accel * h;
        mass_ += velocity_ * h;
        // The bone does not stretch: keep the mass at the bone's length from its anchor.
        Vec3 arm = mass_ - anchor;
        const float armLength = glm::length(arm);
        if (armLength > 1e-6f) {
            const Vec3 n = arm * (1.0f / armLength);
            mass_ = anchor + n * length;
            velocity_ -= n * glm::dot(velocity_, n);
        }
    }
    // The world rotation made local against the parent's rotation found above.
    bone.SetLocalRotation(Conjugate(parentRot) * (FromTo(restArm, mass_ - anchor) * restWorld));
    lastAnchor_ = anchor;
    lastParentRotation_ = parentRot;
}

}  // namespace engine
