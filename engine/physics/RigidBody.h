#pragma once
// RigidBody: makes its object (and the colliders on it and its children) move under physics.
// Dynamic bodies are moved by the simulation and write their pose back to the object after
// each step; kinematic bodies are moved by MoveKinematic or by writing the object's transform,
// push dynamic bodies and report contacts with everything, kinematic and static included.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btRigidBody;
class btCompoundShape;

namespace engine {

class Collider;
class PhysicsWorld;

// Axes a body may not move or turn along; combined as bits.
enum class RigidBodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

class RigidBody final : public Component {
public:
    // ---- set in the scene ----
    float mass = 1.0f;
    bool isKinematic = false;
    bool useGravity = true;
    int constraints = 0;  // RigidBodyConstraints bits
    float drag = 0.0f;
    float angularDrag = 0.05f;

    RigidBody();
    ~RigidBody() override;

    bool IsKinematic() const { return isKinematic; }
    void SetKinematic(bool kinematic);
    bool UseGravity() const { return useGravity; }
    void SetUseGravity(bool on);
    void SetMass(float m);
    int Constraints() const { return constraints; }
    void SetConstraints(int bits);
    void SetConstraints(RigidBodyConstraints c) { SetConstraints(static_cast<int>(c)); }
    void FreezeAll() { SetConstraints(RigidBodyConstraints::FreezeAll); }
    void ClearConstraints() { SetConstraints(RigidBodyConstraints::None); }

    // Bodies that share a non-zero contact group never touch each other (their own shapes, that
    // is: triggers riding on them still meet them). For a set of bodies whose contacts among
    // themselves would all be turned down anyway, such as a column of carried objects: the
    // physics then spends nothing on them. 0, the default, is no group.
    int ContactGroup() const { return contactGroup_; }
    void SetContactGroup(int group);

    Vec3 Velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 AngularVelocity() const;  // radians per second
    void SetAngularVelocity(const Vec3& w);

    // The pose the body will have in the coming step: a pending MoveKinematic target, else the
    // object's own pose (which a dynamic body wrote back after the last step).
    Vec3 Position() const;
    Quat Rotation() const;
    // Moves the body to this pose during the coming step. A kinematic body sweeps there
    // (pushing dynamic bodies and reporting contacts on the way); a dynamic one is placed.
    void MoveKinematic(const Vec3& position, const Quat& rotation);
    void MoveKinematicPosition(const Vec3& position);
    void MoveKinematicRotation(const Quat& rotation);

    // Mass-dependent impulse at the centre of mass.
    void ApplyImpulse(const Vec3& impulse);
    // Angular impulse; the inertia comes from the colliders (a 1 m sphere's without any).
    void ApplyTorqueImpulse(const Vec3& impulse);
    // Instant change of velocity, whatever the mass.
    void ApplyVelocityChange(const Vec3& deltaVelocity);

    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class PhysicsWorld;
    void Changed();
    // The Bullet body, built first when it joined or changed since the last step.
    btRigidBody* Built();
    void ApplyConstraints();

    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCompoundShape> compound_;
    std::vector<Collider*> parts_;  // solid colliders in the compound, in child order
    Vec3 syncedPosition_{0.0f};
    Quat syncedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 movePosition_{0.0f};
    Quat moveRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    // Velocities set before the body joined the world.
    Vec3 pendingVelocity_{0.0f};
    Vec3 pendingAngularVelocity_{0.0f};
    int id_ = 0;
    int contactGroup_ = 0;
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    bool inWorld_ = false;
    bool dirty_ = true;
    bool reshaped_ = false;  // a part took a new scale in place since the last step
};

}  // namespace engine
