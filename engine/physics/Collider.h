#pragma once
// Collider: the shape of an object in the physics world. Without a rigid body on the object
// (or an ancestor) it is static; with one it moves with that body. A trigger reports overlaps
// (OnTriggerEntered / Staying / Exited) and never pushes anything.
//
// The shape fields are read when the collider joins the world; change them at run time through
// the setters so that the world rebuilds the shape.
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btCollisionShape;
class btCollisionObject;

namespace engine {

class RigidBody;
class PhysicsWorld;

class Collider : public Component {
public:
    Vec3 center{0.0f};  // local offset of the shape, before the object's scale
    bool isTrigger = false;

    ~Collider() override;

    void SetCenter(const Vec3& c);
    void SetTrigger(bool trigger);
    // The body this collider moves with (own object or nearest ancestor), while in the world.
    RigidBody* AttachedBody() const { return body_; }
    // Order of creation among colliders; contacts are delivered in this order.
    uint64_t ContactOrder() const { return order_; }

    void OnCreate() override;
    void OnEnabled() override;
    void OnDisabled() override;

    // The unscaled-to-scaled shape of this collider; `scale` is the object's lossy scale.
    virtual std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const = 0;

protected:
    Collider();
    // Asks the world to rebuild this collider's shape before the next step.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;  // own object: static or trigger colliders
    RigidBody* body_ = nullptr;
    Vec3 builtScale_{0.0f};
    Vec3 syncedPosition_{0.0f};
    Quat syncedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 childPosition_{0.0f};  // pose relative to the body's object, as a compound child
    Quat childRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    uint64_t order_ = 0;
    bool inWorld_ = false;  // listed by the world
    bool dirty_ = true;
    bool queued_ = false;  // in the world's recheck list
};

}  // namespace engine
