/*
 * Turns two bones so that the end of the chain moves toward a goal. Solve finds where the middle
 * joint must lie, swings the upper bone onto that point, then aims the lower bone at the reachable
 * target. Positions are read again between the two turns, because the first moves the lower bone.
 */
#include "engine/anim/LimbSolver.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"

namespace engine {

namespace {

// The shortest rotation taking direction `from` onto `to`.
Quat FromTo(const Vec3& from, const Vec3& to) {
    const Vec3 a = glm::normalize(from), b = glm::normalize(to);
    const float d = glm::dot(a, b);
    if (d > 0.99999f) return Quat(1, 0, 0, 0);
    if (d < -0.99999f) {
        Vec3 axis = glm::cross(Vec3(1, 0, 0), a);
        if (glm::length(axis) < 1e-4f) axis = glm::cross(Vec3(0, 1, 0), a);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    return glm::angleAxis(std::acos(std::clamp(d, -1.0f, 1.0f)), glm::normalize(glm::cross(a, b)));
}

void RotateWorld(SceneObject& bone, const Quat& delta) {
    bone.SetRotation(glm::normalize(delta * bone.Rotation()));
}

}  // namespace

void LimbSolver::Solve(SceneObject& upper, SceneObject& lower, SceneObject& end, const Vec3& goal,
                       float weight) {
    const float w = std::clamp(weight, 0.0f, 1.0f);
    if (w <= 0.0f) return;
    const Vec3 a = upper.Position(), b = lower.Position(), c = end.Position();
    const float l1 = glm::length(b - a), l2 = glm::length(c - b);
    if (l1 < 1e-5f || l2 < 1e-5f) return;
    const Vec3 target = glm::mix(c, goal, w);
    Vec3 toTarget = target - a;
    float d = glm::length(toTarget);
    if (d < 1e-5f) return;
    const Vec3 dir = toTarget / d;
    // Limits the distance to what a triangle with these sides allows: bones of 3 and 2 give 1.0001
    // to 4.9999.
    d = std::clamp(d, std::fabs(l1 - l2) + 1e-4f, l1 + l2 - 1e-4f);

    // Bend direction: keep the elbow on the side it is on now (or any perpendicular when the
    // arm is straight).
    Vec3 bend = (b - a) - dir * glm::dot(b - a, dir);
    if (glm::length(bend) < 1e-4f) {
        bend = glm::cross(dir, Vec3(0, 1, 0));
        if (glm::length(bend) < 1e-4f) bend = glm::cross(dir, Vec3(1, 0, 0));
    }
    bend = glm::normalize(bend);
    // Law of cosines for the angle at the upper joint: with l1 = l2 = d = 1 the cosine is 0.5, so
    // the upper bone leans 60 degrees off the line to the target.
    const float cosA = std::clamp((l1 * l1 + d * d - l2 * l2) / (2 * l1 * d), -1.0f, 1.0f);
    const Vec3 elbow = a + l1 * (dir * cosA + bend * std::sqrt(1 - cosA * cosA));

    RotateWorld(upper, FromTo(b - a, elbow - a));
    const Vec3 b2 = lower.Position(), c2 = end.Position();
    RotateWorld(lower, FromTo(c2 - b2, a + dir * d - b2));
}

}  // namespace engine
