/*
 * Describes the colliders and the rigid body to the type registry, tying string names to member
 * pointers so that fields and a few body methods can be reached by name.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/core/Reflection.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void RegisterPhysicsTypes() {
    static bool done = false;
    if (done) return;
    // Set before the work starts, so later calls return without registering twice.
    done = true;
    auto& r = TypeRegistry::Get();
    // These point at the plain members, so a write through them bypasses SetCenter and SetTrigger
    // and queues no rebuild.
    r.Register<Collider>("Collider")
        .Field("center", &Collider::center)
        .Field("isTrigger", &Collider::isTrigger);
    r.Register<BoxCollider>("BoxCollider").Base<Collider>().Field("size", &BoxCollider::size);
    r.Register<SphereCollider>("SphereCollider")
        .Base<Collider>()
        .Field("radius", &SphereCollider::radius)
        .AtLeast(0);
    r.Register<CapsuleCollider>("CapsuleCollider")
        .Base<Collider>()
        .Field("radius", &CapsuleCollider::radius)
        .AtLeast(0)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
    r.Register<RigidBody>("RigidBody")
        .Field("mass", &RigidBody::mass)
        .AtLeast(0)
        .Field("isKinematic", &RigidBody::isKinematic)
        .Field("useGravity", &RigidBody::useGravity)
        .Field("constraints", &RigidBody::constraints)
        .Field("drag", &RigidBody::drag)
        .Field("angularDrag", &RigidBody::angularDrag)
        .Method("SetKinematic", &RigidBody::SetKinematic)
        .Method("SetUseGravity", &RigidBody::SetUseGravity)
        .Method("FreezeAll", &RigidBody::FreezeAll)
        .Method("ClearConstraints", &RigidBody::ClearConstraints);
}

}  // namespace engine
