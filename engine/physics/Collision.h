#pragma once
// What a component learns when its collider starts touching another solid collider.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Collider;
class RigidBody;
class SceneObject;

struct Collision {
    Ref<Collider> other;           // the other side's collider
    Ref<SceneObject> otherObject;  // the other body's object (the collider's own when it has none)
    Ref<RigidBody> otherBody;      // the other side's body, when it has one
    Vec3 point{0.0f};              // a contact point in world space
    Vec3 normal{0.0f};             // world normal pointing from the other side towards this one
    Vec3 relativeVelocity{0.0f};   // this side's velocity minus the other's at contact start
};

}  // namespace engine
