/*
 * Passes a collider's enabling, disabling and shape edits on to the physics world, which holds the
 * Bullet objects and rebuilds queued shapes later.
 */
#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Runtime.h"

namespace engine {

Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::OnCreate() {
    // Zero means no number yet, so a repeated call keeps the first one.
    if (order_ == 0) order_ = GetRuntime().Service<PhysicsWorld>().NextContactOrder();
}

void Collider::OnEnabled() {
    GetRuntime().Service<PhysicsWorld>().AddCollider(*this);
}

void Collider::OnDisabled() {
    if (PhysicsWorld* world = GetRuntime().FindService<PhysicsWorld>())
        world->RemoveCollider(*this);
}

void Collider::ShapeChanged() {
    dirty_ = true;
    if (!inWorld_) return;
    if (PhysicsWorld* world = GetRuntime().FindService<PhysicsWorld>()) world->Recheck(*this);
}

void Collider::SetCenter(const Vec3& c) {
    center = c;
    ShapeChanged();
}

void Collider::SetTrigger(bool trigger) {
    if (isTrigger == trigger) return;
    isTrigger = trigger;
    // Solid colliders can be parts of a body's shape while triggers get their own object, so
    // switching needs a rebuild.
    ShapeChanged();
}

}  // namespace engine
