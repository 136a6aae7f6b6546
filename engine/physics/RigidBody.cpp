/*
 * Ties a component's physics settings to its Bullet body, which PhysicsWorld builds and this code
 * only adjusts. Changes to mass, kinematic state or contact group mark the body dirty and wait for
 * the world's rebuild, while gravity and constraints go straight into an existing body. Velocity
 * and impulse calls first pass through Built(), which forces a waiting rebuild; with no body to
 * act on, velocities are kept in pending fields. Kinematic moves are only recorded as targets
 * here.
 */
#include "engine/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Runtime.h"

namespace engine {

namespace {
btVector3 ToBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
Vec3 FromBt(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
bool Has(int bits, RigidBodyConstraints c) {
    return (bits & static_cast<int>(c)) != 0;
}
}  // namespace

RigidBody::RigidBody() = default;
RigidBody::~RigidBody() = default;

void RigidBody::OnEnabled() {
    GetRuntime().Service<PhysicsWorld>().AddBody(*this);
}

void RigidBody::OnDisabled() {
    // Looks the world up without creating it, so disabling a body does nothing when no world
    // exists.
    if (PhysicsWorld* world = GetRuntime().FindService<PhysicsWorld>()) world->RemoveBody(*this);
}

void RigidBody::Changed() {
    // Set even outside the world, so the change isn't lost; only a listed body has the world
    // schedule a rebuild.
    dirty_ = true;
    if (!inWorld_) return;
    if (PhysicsWorld* world = GetRuntime().FindService<PhysicsWorld>()) world->MarkChanged();
}

// May rebuild every waiting change in the world, not just this body, and can still return null, so
// callers must check.
btRigidBody* RigidBody::Built() {
    if (inWorld_ && (dirty_ || !body_)) {
        if (PhysicsWorld* world = GetRuntime().FindService<PhysicsWorld>()) world->Refresh();
    }
    return body_.get();
}

void RigidBody::SetKinematic(bool kinematic) {
    if (isKinematic == kinematic) return;
    isKinematic = kinematic;
    Changed();
}

void RigidBody::SetUseGravity(bool on) {
    useGravity = on;
    if (!body_) return;
    if (on) {
        body_->setFlags(body_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        if (PhysicsWorld* world = GetRuntime().FindService<PhysicsWorld>())
            body_->setGravity(ToBt(world->Gravity()));
    } else {
        // The flag keeps later world gravity changes off this body, but Bullet goes on applying
        // the acceleration already stored in it, so that is zeroed too.
        body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(btVector3(0, 0, 0));
    }
}

void RigidBody::SetMass(float m) {
    mass = m;
    Changed();
}

void RigidBody::SetContactGroup(int group) {
    if (contactGroup_ == group) return;
    contactGroup_ = group;
    // Joining the world again lets the broadphase find its pairs afresh through the filter.
    Changed();
}

void RigidBody::SetConstraints(int bits) {
    constraints = bits;
    ApplyConstraints();
}

void RigidBody::ApplyConstraints() {
    if (!body_) return;
    const int c = constraints;
    // A factor of 0 blocks an axis and 1 leaves it free: FreezePositionY alone gives (1, 0, 1),
    // turning a velocity of (3, -2, 0) into (3, 0, 0) below.
    body_->setLinearFactor(btVector3(Has(c, RigidBodyConstraints::FreezePositionX) ? 0 : 1,
                                     Has(c, RigidBodyConstraints::FreezePositionY) ? 0 : 1,
                                     Has(c, RigidBodyConstraints::FreezePositionZ) ? 0 : 1));
    body_->setAngularFactor(btVector3(Has(c, RigidBodyConstraints::FreezeRotationX) ? 0 : 1,
                                      Has(c, RigidBodyConstraints::FreezeRotationY) ? 0 : 1,
                                      Has(c, RigidBodyConstraints::FreezeRotationZ) ? 0 : 1));
    // A frozen axis also loses the speed it had along it.
    const btVector3 v = body_->getLinearVelocity() * body_->getLinearFactor();
    const btVector3 w = body_->getAngularVelocity() * body_->getAngularFactor();
    body_->setLinearVelocity(v);
    body_->setAngularVelocity(w);
}

Vec3 RigidBody::Velocity() const {
    // Even a read may trigger the rebuild, hence the cast.
    btRigidBody* b = const_cast<RigidBody*>(this)->Built();
    return b ? FromBt(b->getLinearVelocity()) : pendingVelocity_;
}

void RigidBody::SetVelocity(const Vec3& v) {
    if (Built()) {
        // The factor keeps speed off frozen axes.
        body_->setLinearVelocity(ToBt(v) * body_->getLinearFactor());
    } else {
        pendingVelocity_ = v;
    }
}

Vec3 RigidBody::AngularVelocity() const {
    btRigidBody* b = const_cast<RigidBody*>(this)->Built();
    return b ? FromBt(b->getAngularVelocity()) : pendingAngularVelocity_;
}

void RigidBody::SetAngularVelocity(const Vec3& w) {
    if (Built()) {
        body_->setAngularVelocity(ToBt(w) * body_->getAngularFactor());
    } else {
        pendingAngularVelocity_ = w;
    }
}

Vec3 RigidBody::Position() const {
    // A recorded target wins over the object's own pose, so successive relative moves add up.
    if (hasMovePosition_) return movePosition_;
    return Owner() ? Owner()->Position() : Vec3(0.0f);
}

Quat RigidBody::Rotation() const {
    if (hasMoveRotation_) return moveRotation_;
    return Owner() ? Owner()->Rotation() : Quat(1, 0, 0, 0);
}

void RigidBody::MoveKinematic(const Vec3& position, const Quat& rotation) {
    MoveKinematicPosition(position);
    MoveKinematicRotation(rotation);
}

void RigidBody::MoveKinematicPosition(const Vec3& position) {
    movePosition_ = position;
    hasMovePosition_ = true;
}

void RigidBody::MoveKinematicRotation(const Quat& rotation) {
    moveRotation_ = glm::normalize(rotation);
    hasMoveRotation_ = true;
}

void RigidBody::ApplyImpulse(const Vec3& impulse) {
    if (!Built() || isKinematic) {
        // Without a body the impulse becomes a velocity change: 10 at mass 2 adds 5, and a mass of
        // zero or less counts as 1. Kinematic bodies ignore it.
        if (!isKinematic) pendingVelocity_ += impulse / (mass > 0.0f ? mass : 1.0f);
        return;
    }
    body_->applyCentralImpulse(ToBt(impulse));
}

void RigidBody::ApplyTorqueImpulse(const Vec3& impulse) {
    // Unlike a linear impulse, this is dropped when there is no body.
    if (!Built() || isKinematic) return;
    body_->applyTorqueImpulse(ToBt(impulse));
}

void RigidBody::ApplyVelocityChange(const Vec3& deltaVelocity) {
    if (isKinematic) return;
    // Mass plays no part, and both calls fall back to the pending velocity when no body exists.
    SetVelocity(Velocity() + deltaVelocity);
}

}  // namespace engine
