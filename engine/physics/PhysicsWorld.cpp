#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/BlockArena.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/debug/DebugLines.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsDebugDraw.h"
#include "engine/physics/RigidBody.h"

namespace engine {

namespace {

// Collision groups of the world's own filter: anything with a body meets everything, static
// colliders meet bodies only.
constexpr int kBodyGroup = 1 << 6;
constexpr int kStaticGroup = 1 << 7;
constexpr int kBodyMask = kBodyGroup | kStaticGroup;
constexpr int kStaticMask = kBodyGroup;

// What a Bullet object's user pointer is.
constexpr int kColliderObject = 1;
constexpr int kBodyObject = 2;

btVector3 ToBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
Vec3 FromBt(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
btQuaternion ToBt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
btTransform Pose(const Vec3& p, const Quat& r) {
    return btTransform(ToBt(r), ToBt(p));
}

// Group and mask, plus: the parts of one body never meet each other (a trigger riding on a
// body would otherwise touch that body's own shape), nor do two bodies of one contact group.
struct WorldFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
        if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (a->getUserIndex2() != 0 && a->getUserIndex2() == b->getUserIndex2()) return false;
        if (a->getUserIndex() == kBodyObject && b->getUserIndex() == kBodyObject) {
            const int group = static_cast<const RigidBody*>(a->getUserPointer())->ContactGroup();
            if (group != 0 &&
                group == static_cast<const RigidBody*>(b->getUserPointer())->ContactGroup())
                return false;
        }
        return true;
    }
};

bool Penetrating(const btPersistentManifold& m, int& index) {
    for (int i = 0; i < m.getNumContacts(); ++i) {
        if (m.getContactPoint(i).getDistance() <= 0.0f) {
            index = i;
            return true;
        }
    }
    return false;
}

}  // namespace

namespace {
// Bullet's own allocations (bodies, shapes, the broadphase's tree nodes and proxies) come from
// blocks of their own, so that a body's pieces lie together and the per-step passes over every
// body walk through few pages, rather than through the pages of the scene objects each body
// was made among. A piece starts with a header holding its size (16 bytes, which keeps the
// 16-byte alignment Bullet asks for). Larger pieces, or more strictly aligned ones, take the
// heap as Bullet's own allocator would, the start of the allocation kept just before the
// piece; so does everything Bullet allocated before the first world was made, and the free
// tells the two apart by the blocks' addresses.
constexpr std::size_t kBulletHeader = 16;

BlockArena& BulletBlocks() {
    static BlockArena* blocks = new BlockArena(16);  // lives to the process's end
    return *blocks;
}

void* BulletAlloc(std::size_t size, int alignment) {
    if (alignment <= 16 && size + kBulletHeader <= BlockArena::kLargest) {
        char* piece = static_cast<char*>(BulletBlocks().Take(size + kBulletHeader));
        *reinterpret_cast<std::size_t*>(piece) = size + kBulletHeader;
        return piece + kBulletHeader;
    }
    char* real = static_cast<char*>(
        std::malloc(size + sizeof(void*) + static_cast<std::size_t>(alignment) - 1));
    if (!real) return nullptr;
    char* aligned = btAlignPointer(real + sizeof(void*), static_cast<std::size_t>(alignment));
    reinterpret_cast<void**>(aligned)[-1] = real;
    return aligned;
}

void BulletFree(void* p) {
    if (!p) return;
    if (BulletBlocks().Owns(p)) {
        char* piece = static_cast<char*>(p) - kBulletHeader;
        BulletBlocks().Give(piece, *reinterpret_cast<const std::size_t*>(piece));
        return;
    }
    std::free(reinterpret_cast<void**>(p)[-1]);
}

// Installed once, before the first world allocates anything.
bool UseBulletBlocks() {
    static const bool installed = [] {
        if (BlockArena::kInUse) btAlignedAllocSetCustomAligned(&BulletAlloc, &BulletFree);
        return true;
    }();
    return installed;
}

// Bullet keeps contact manifolds and pair algorithms in pools it links up front, touching every
// entry; its default of 4,096 each is several megabytes written before the first step. A level
// uses a few hundred at most, and past the pool Bullet allocates each one on its own.
btDefaultCollisionConstructionInfo CollisionPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
}
}  // namespace

PhysicsWorld::PhysicsWorld(Runtime& runtime)
    : runtime_(runtime),
      config_(
          (UseBulletBlocks(), std::make_unique<btDefaultCollisionConfiguration>(CollisionPools()))),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get())),
      filter_(std::make_unique<WorldFilter>()),
      emptyShape_(std::make_unique<btEmptyShape>()) {
    world_->setGravity(ToBt(gravity_));
    // Static colliders only get their bounds refreshed when they move (see SyncBeforeStep).
    world_->setForceUpdateAllAabbs(false);
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    runtime_.AddSystem(FrameSlot::PhysicsStep, [this] { Step(runtime_.GetTime().physicsStep); });
    runtime_.AddSystem(FrameSlot::PhysicsContacts, [this] { DeliverContacts(); });
    runtime_.AddSystem(FrameSlot::Cameras, [this] {
        if (DebugLines* lines = runtime_.FindService<DebugLines>(); lines && lines->enabled)
            DrawDebug(*lines);
    });
}

PhysicsWorld::~PhysicsWorld() {
    // Components left the world when they were disabled; whatever is still listed goes now,
    // before the Bullet world it belongs to.
    // Their objects may be gone already: nothing is unwatched.
    closing_ = true;
    for (Collider* c : std::vector<Collider*>(colliders_))
        RemoveCollider(*c);
    for (RigidBody* b : std::vector<RigidBody*>(bodies_))
        RemoveBody(*b);
}

void PhysicsWorld::SetGravity(const Vec3& g) {
    gravity_ = g;
    world_->setGravity(ToBt(g));
    for (RigidBody* b : bodies_) {
        if (b->body_ && !b->useGravity) b->body_->setGravity(btVector3(0, 0, 0));
    }
}

// ---- membership ----------------------------------------------------------------------------

void PhysicsWorld::Watch(SceneObject& o, Collider* c, RigidBody* b) {
    Watched* w = WatchedOf(o);
    if (!w) {
        uint32_t slot;
        if (!freeWatched_.empty()) {
            slot = freeWatched_.back();
            freeWatched_.pop_back();
        } else {
            slot = static_cast<uint32_t>(watched_.size());
            watched_.emplace_back();
        }
        w = &watched_[slot];
        w->object = &o;
        o.SetPoseWatchSlot(slot);
    }
    if (c) w->colliders.push_back(c);
    if (b) w->bodies.push_back(b);
    o.WatchPose(*this);
}

void PhysicsWorld::Unwatch(SceneObject& o, Collider* c, RigidBody* b) {
    Watched* w = WatchedOf(o);
    if (!w) return;
    if (c)
        w->colliders.erase(std::remove(w->colliders.begin(), w->colliders.end(), c),
                           w->colliders.end());
    if (b) w->bodies.erase(std::remove(w->bodies.begin(), w->bodies.end(), b), w->bodies.end());
    o.UnwatchPose();
    if (!w->colliders.empty() || !w->bodies.empty()) return;
    const auto slot = static_cast<uint32_t>(w - watched_.data());
    if (w->moved) moved_.erase(std::remove(moved_.begin(), moved_.end(), slot), moved_.end());
    *w = Watched{};
    o.SetPoseWatchSlot(SceneObject::kNoWatchSlot);
    freeWatched_.push_back(slot);
}

void PhysicsWorld::PoseChanged(SceneObject& object, bool reparented) {
    Watched* w = WatchedOf(object);
    if (!w) return;
    w->reparented = w->reparented || reparented;
    if (w->moved) return;
    w->moved = true;
    moved_.push_back(static_cast<uint32_t>(w - watched_.data()));
}

void PhysicsWorld::Recheck(Collider& c) {
    c.dirty_ = true;
    changed_ = true;
    if (c.queued_ || !c.inWorld_) return;
    c.queued_ = true;
    recheck_.push_back(&c);
}

void PhysicsWorld::RecheckSubtree(SceneObject& root) {
    if (Watched* w = WatchedOf(root)) {
        for (Collider* c : w->colliders) {
            if (!c->queued_) {
                c->queued_ = true;
                recheck_.push_back(c);
            }
        }
    }
    for (SceneObject* child : root.Children())
        RecheckSubtree(*child);
    changed_ = true;
}

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.inWorld_) return;
    c.inWorld_ = true;
    colliders_.push_back(&c);
    Watch(*c.Owner(), &c, nullptr);
    Recheck(c);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    if (!c.inWorld_) return;
    Detach(c);
    c.inWorld_ = false;
    c.body_ = nullptr;
    c.shape_.reset();
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &c), colliders_.end());
    if (c.queued_) {
        recheck_.erase(std::remove(recheck_.begin(), recheck_.end(), &c), recheck_.end());
        c.queued_ = false;
    }
    if (!closing_) Unwatch(*c.Owner(), &c, nullptr);
    EndPairsOf(c);
    changed_ = true;
}

void PhysicsWorld::AddBody(RigidBody& b) {
    if (b.inWorld_) return;
    b.inWorld_ = true;
    b.dirty_ = true;
    if (b.id_ == 0) b.id_ = ++nextBodyId_;
    bodies_.push_back(&b);
    Watch(*b.Owner(), nullptr, &b);
    // Colliders here and below may belong to this body now.
    RecheckSubtree(*b.Owner());
}

void PhysicsWorld::RemoveBody(RigidBody& b) {
    if (!b.inWorld_) return;
    if (b.body_) {
        b.pendingVelocity_ = FromBt(b.body_->getLinearVelocity());
        b.pendingAngularVelocity_ = FromBt(b.body_->getAngularVelocity());
        world_->removeRigidBody(b.body_.get());
    }
    // Its solid colliders become static (or join an ancestor's body) at the next rebuild.
    for (Collider* part : b.parts_)
        Recheck(*part);
    b.parts_.clear();
    b.body_.reset();
    b.compound_.reset();
    b.inWorld_ = false;
    if (b.reshaped_) {
        reshaped_.erase(std::remove(reshaped_.begin(), reshaped_.end(), &b), reshaped_.end());
        b.reshaped_ = false;
    }
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &b), bodies_.end());
    if (!closing_) {
        Unwatch(*b.Owner(), nullptr, &b);
        RecheckSubtree(*b.Owner());
    }
    changed_ = true;
}

void PhysicsWorld::EndPairsOf(const Collider& c) {
    auto involves = [&c](const Pair& p) { return p.a.Get() == &c || p.b.Get() == &c; };
    for (auto* list : {&previous_, &current_}) {
        for (const Pair& p : *list) {
            if (involves(p) && list == &previous_) ended_.push_back(p);
        }
        list->erase(std::remove_if(list->begin(), list->end(), involves), list->end());
    }
}

RigidBody* PhysicsWorld::FindBody(const Collider& c) const {
    // The bodies in the world are listed per object they sit on: the walk up the parents looks
    // them up there rather than casting every component on the way (this runs for each
    // collider a step rebuilds, such as the masks a ripple is scaling).
    for (SceneObject* o = c.Owner(); o; o = o->Parent()) {
        const Watched* w = WatchedOf(*o);
        if (!w || w->bodies.empty()) continue;
        const std::vector<RigidBody*>& bodies = w->bodies;
        if (bodies.size() == 1) return bodies.front();
        // Several on one object: the first in component order.
        for (const auto& comp : o->Components()) {
            for (RigidBody* b : bodies) {
                if (comp.get() == b) return b;
            }
        }
    }
    return nullptr;
}

void PhysicsWorld::Detach(Collider& c) {
    if (c.object_) {
        world_->removeCollisionObject(c.object_.get());
        c.object_.reset();
        standalone_.erase(std::remove(standalone_.begin(), standalone_.end(), &c),
                          standalone_.end());
        return;
    }
    RigidBody* body = c.body_;
    if (!body) return;
    auto it = std::find(body->parts_.begin(), body->parts_.end(), &c);
    if (it != body->parts_.end()) {
        // The compound drops the child at once, by swapping the last one into its place: the
        // shape is about to be released, and no step may see it again.
        const int index = static_cast<int>(it - body->parts_.begin());
        if (body->compound_) {
            body->compound_->removeChildShapeByIndex(index);
        } else if (body->body_) {
            body->body_->setCollisionShape(emptyShape_.get());  // it used the shape directly
        }
        *it = body->parts_.back();
        body->parts_.pop_back();
    }
    body->dirty_ = true;
}

void PhysicsWorld::MakeStandalone(Collider& c) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(c.shape_.get());
    object->setUserPointer(&c);
    object->setUserIndex(kColliderObject);
    const Vec3 p = c.Owner()->Position();
    const Quat r = c.Owner()->Rotation();
    object->setWorldTransform(
        Pose(p, r) * btTransform(btQuaternion::getIdentity(), ToBt(c.center * c.builtScale_)));
    c.syncedPosition_ = p;
    c.syncedRotation_ = r;
    int flags = 0;
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (c.body_) {
        // A trigger riding on a body: follows the body's object, never sleeps.
        object->setUserIndex2(c.body_->id_);
        object->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        object->setActivationState(DISABLE_DEACTIVATION);
        world_->addCollisionObject(object.get(), kBodyGroup, kBodyMask);
    } else {
        object->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
        world_->addCollisionObject(object.get(), kStaticGroup, kStaticMask);
        object->setActivationState(ISLAND_SLEEPING);
    }
    c.object_ = std::move(object);
    standalone_.push_back(&c);
}

void PhysicsWorld::Rebuild() {
    changed_ = false;
    // Only the colliders that may have changed; in the order they joined, as a full pass
    // would take them (a body's parts are sorted when it is built).
    std::vector<Collider*> recheck;
    recheck.swap(recheck_);
    std::sort(recheck.begin(), recheck.end(),
              [](const Collider* x, const Collider* y) { return x->order_ < y->order_; });
    for (Collider* c : recheck) {
        c->queued_ = false;
        if (!c->inWorld_) continue;
        RigidBody* body = FindBody(*c);
        const Vec3 scale = c->Owner()->LossyScale();
        const bool wantStandalone = c->isTrigger || !body;
        const bool isStandalone = c->object_ != nullptr;
        const bool isPart = !isStandalone && c->body_ && c->shape_;
        if (!c->dirty_ && body == c->body_ && wantStandalone == isStandalone &&
            (isStandalone || isPart)) {
            if (scale == c->builtScale_ || RescalePart(*c, scale)) continue;
        }
        Detach(*c);
        c->body_ = body;
        c->builtScale_ = scale;
        c->shape_ = c->MakeShape(scale);
        c->dirty_ = false;
        if (wantStandalone) {
            MakeStandalone(*c);
        } else {
            body->parts_.push_back(c);
            body->dirty_ = true;
        }
    }
    for (RigidBody* b : bodies_) {
        if (b->dirty_ || !b->body_) RebuildBody(*b);
    }
}

bool PhysicsWorld::RescalePart(Collider& c, const Vec3& scale) {
    // A kinematic body's part (the masks a ripple pulses, say) takes its new shape where it
    // sits: the body stays in the world with its pairs, where a rebuild would take it out and
    // make the broadphase find all its pairs again. A dynamic body's inertia follows its shape,
    // and a static collider's box is kept apart: those are rebuilt as before.
    RigidBody* body = c.body_;
    if (c.object_ || !body || !body->isKinematic || !body->body_) return false;
    const auto it = std::find(body->parts_.begin(), body->parts_.end(), &c);
    if (it == body->parts_.end()) return false;
    std::unique_ptr<btCollisionShape> shape = c.MakeShape(scale);
    if (body->compound_) {
        const int index = static_cast<int>(it - body->parts_.begin());
        const Vec3 offset = c.childRotation_ * (c.center * scale);
        btCompoundShapeChild& child = body->compound_->getChildList()[index];
        if (child.m_childShape != c.shape_.get()) return false;
        child.m_childShape = shape.get();
        child.m_childShapeType = shape->getShapeType();
        child.m_childMargin = shape->getMargin();
        body->compound_->updateChildTransform(
            index, Pose(c.childPosition_ + offset, c.childRotation_), true);
    } else {
        if (body->body_->getCollisionShape() != c.shape_.get()) return false;
        body->body_->setCollisionShape(shape.get());
    }
    c.shape_ = std::move(shape);
    c.builtScale_ = scale;
    if (!body->reshaped_) {
        body->reshaped_ = true;
        reshaped_.push_back(body);
    }
    return true;
}

void PhysicsWorld::ForgetReshapedContacts() {
    // Contact points are kept in the bodies' frames, not the shapes', so a shape that shrank
    // would keep touching through its old points: a reshaped body's points are found afresh in
    // the coming step, as they are for a rebuilt body.
    if (reshaped_.empty()) return;
    auto reshaped = [](const btCollisionObject* o) {
        return o->getUserIndex() == kBodyObject &&
               static_cast<const RigidBody*>(o->getUserPointer())->reshaped_;
    };
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold& m = *dispatcher_->getManifoldByIndexInternal(i);
        if (reshaped(m.getBody0()) || reshaped(m.getBody1())) m.clearManifold();
    }
    for (RigidBody* b : reshaped_)
        b->reshaped_ = false;
    reshaped_.clear();
}

void PhysicsWorld::RebuildBody(RigidBody& b) {
    Vec3 velocity = b.pendingVelocity_;
    Vec3 angular = b.pendingAngularVelocity_;
    if (b.body_) {
        velocity = FromBt(b.body_->getLinearVelocity());
        angular = FromBt(b.body_->getAngularVelocity());
        world_->removeRigidBody(b.body_.get());
        b.body_.reset();
    }
    std::sort(b.parts_.begin(), b.parts_.end(),
              [](const Collider* x, const Collider* y) { return x->order_ < y->order_; });
    SceneObject* owner = b.Owner();
    const Vec3 p = owner->Position();
    const Quat r = owner->Rotation();
    const Quat inverse = glm::inverse(r);
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.parts_.size()));
    for (Collider* part : b.parts_) {
        SceneObject* o = part->Owner();
        part->childPosition_ = o == owner ? Vec3(0.0f) : inverse * (o->Position() - p);
        part->childRotation_ = o == owner ? Quat(1, 0, 0, 0) : inverse * o->Rotation();
        const Vec3 offset = part->childRotation_ * (part->center * part->builtScale_);
        compound->addChildShape(Pose(part->childPosition_ + offset, part->childRotation_),
                                part->shape_.get());
    }
    btCollisionShape* shape =
        b.parts_.empty() ? static_cast<btCollisionShape*>(emptyShape_.get()) : compound.get();
    // One collider on the body's own object, centred: its shape serves directly, which spares
    // Bullet the compound's per-pair work (most bodies of a level are like this).
    if (b.parts_.size() == 1 && b.parts_[0]->Owner() == owner &&
        b.parts_[0]->center == Vec3(0.0f)) {
        shape = b.parts_[0]->shape_.get();
        compound.reset();
    }
    float mass = 0.0f;
    btVector3 inertia(0, 0, 0);
    if (!b.isKinematic) {
        mass = b.mass;
        if (!(mass > 0.0f)) {
            Log::Warning("RigidBody on '" + owner->Name() + "': mass " + std::to_string(b.mass) +
                         " is not positive; using 1");
            mass = 1.0f;
        }
        if (b.parts_.empty()) {
            // A solid sphere of 1 m diameter, so that torques still turn a shapeless body.
            const float i = 0.4f * mass * 0.25f;
            inertia = btVector3(i, i, i);
        } else {
            shape->calculateLocalInertia(mass, inertia);
        }
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = Pose(p, r);
    info.m_linearDamping = std::clamp(b.drag, 0.0f, 1.0f);
    info.m_angularDamping = std::clamp(b.angularDrag, 0.0f, 1.0f);
    auto body = std::make_unique<btRigidBody>(info);
    body->setUserPointer(&b);
    body->setUserIndex(kBodyObject);
    body->setUserIndex2(b.id_);
    if (b.isKinematic) {
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    body->setActivationState(DISABLE_DEACTIVATION);
    if (!b.useGravity) body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    world_->addRigidBody(body.get(), kBodyGroup, kBodyMask);
    if (!b.useGravity) body->setGravity(btVector3(0, 0, 0));
    if (!b.isKinematic) {
        body->setLinearVelocity(ToBt(velocity));
        body->setAngularVelocity(ToBt(angular));
    }
    b.pendingVelocity_ = Vec3(0.0f);
    b.pendingAngularVelocity_ = Vec3(0.0f);
    b.syncedPosition_ = p;
    b.syncedRotation_ = r;
    b.compound_ = std::move(compound);
    b.body_ = std::move(body);
    b.dirty_ = false;
    b.ApplyConstraints();
}

// ---- stepping ------------------------------------------------------------------------------

void PhysicsWorld::SyncBeforeStep() {
    // Only objects written since the last step are visited: a scaled one gets its shape
    // rebuilt, a moved static or trigger collider its pose.
    std::vector<uint32_t> moved;
    moved.swap(moved_);
    for (uint32_t slot : moved) {
        Watched& w = watched_[slot];
        w.moved = false;
        const bool reparented = w.reparented;
        w.reparented = false;
        if (w.colliders.empty()) continue;
        SceneObject* o = w.object;
        const Vec3 scale = o->LossyScale();
        for (Collider* c : w.colliders) {
            if (reparented) {
                Recheck(*c);
            } else if (scale != c->builtScale_ && !c->queued_ && c->inWorld_) {
                // Only the scale: the rebuild looks at it without taking it for a new shape,
                // so a kinematic body's part can take the scale in place.
                c->queued_ = true;
                recheck_.push_back(c);
                changed_ = true;
            }
        }
    }
    if (changed_) Rebuild();

    for (RigidBody* b : bodies_) {
        btRigidBody& body = *b->body_;
        SceneObject* o = b->Owner();
        const Vec3 p = o->Position();
        const Quat r = o->Rotation();
        const bool written = p != b->syncedPosition_ || r != b->syncedRotation_;
        const bool moving = b->hasMovePosition_ || b->hasMoveRotation_;
        if (written || moving) {
            const Vec3 tp = b->hasMovePosition_ ? b->movePosition_ : p;
            const Quat tr = b->hasMoveRotation_ ? b->moveRotation_ : r;
            body.setWorldTransform(Pose(tp, tr));
            // A dynamic body placed by hand does not sweep there: no made-up velocity.
            if (!b->isKinematic) body.setInterpolationWorldTransform(body.getWorldTransform());
            b->syncedPosition_ = p;
            b->syncedRotation_ = r;
        }
        // Colliders on child objects follow their objects relative to the body.
        if (b->compound_) {
            const Quat inverse = glm::inverse(r);
            for (size_t i = 0; i < b->parts_.size(); ++i) {
                Collider* part = b->parts_[i];
                SceneObject* po = part->Owner();
                if (po == o) continue;
                const Vec3 cp = inverse * (po->Position() - p);
                const Quat cr = inverse * po->Rotation();
                if (cp == part->childPosition_ && cr == part->childRotation_) continue;
                part->childPosition_ = cp;
                part->childRotation_ = cr;
                const Vec3 offset = cr * (part->center * part->builtScale_);
                b->compound_->updateChildTransform(static_cast<int>(i), Pose(cp + offset, cr),
                                                   i + 1 == b->parts_.size());
            }
        }
    }
    for (uint32_t slot : moved) {
        // The rebuild neither adds nor drops watched objects: each record is still its object's.
        for (Collider* c : watched_[slot].colliders) {
            if (c->object_) SyncStandalone(*c);
        }
    }
}

void PhysicsWorld::SyncStandalone(Collider& c) {
    SceneObject* o = c.Owner();
    const Vec3 p = o->Position();
    const Quat r = o->Rotation();
    if (p == c.syncedPosition_ && r == c.syncedRotation_) return;
    c.syncedPosition_ = p;
    c.syncedRotation_ = r;
    btCollisionObject& object = *c.object_;
    object.setWorldTransform(
        Pose(p, r) * btTransform(btQuaternion::getIdentity(), ToBt(c.center * c.builtScale_)));
    if (!c.body_) world_->updateSingleAabb(&object);
}

void PhysicsWorld::WriteBackAfterStep() {
    for (RigidBody* b : bodies_) {
        const bool moved = b->hasMovePosition_ || b->hasMoveRotation_;
        b->hasMovePosition_ = false;
        b->hasMoveRotation_ = false;
        if (b->isKinematic && !moved) continue;
        const btTransform& t = b->body_->getWorldTransform();
        SceneObject* o = b->Owner();
        o->SetPosition(FromBt(t.getOrigin()));
        o->SetRotation(FromBt(t.getRotation()));
        b->syncedPosition_ = o->Position();
        b->syncedRotation_ = o->Rotation();
    }
}

void PhysicsWorld::BalanceRestingTree() {
    // The broadphase keeps objects that stopped moving in a tree of their own, grown one leaf
    // at a time. A course laid piece after piece along a line grows it deep and lopsided, and
    // every moving body's query then descends most of its depth: a cost per body that rises
    // with the course's length. The tree is rebuilt whole each time it has doubled since the
    // last rebuild, which keeps the queries logarithmic at an amortised constant cost per leaf.
    btDbvt& resting = broadphase_->m_sets[1];
    if (resting.m_leaves < restingLeavesBuilt_ / 2) restingLeavesBuilt_ = resting.m_leaves;
    if (resting.m_leaves < 64 || resting.m_leaves < 2 * restingLeavesBuilt_) return;
    resting.optimizeTopDown();
    restingLeavesBuilt_ = resting.m_leaves;
}

void PhysicsWorld::Step(float seconds) {
    if (!(seconds > 0.0f)) return;
    SyncBeforeStep();
    ForgetReshapedContacts();
    BalanceRestingTree();
    world_->stepSimulation(seconds, 0, seconds);
    WriteBackAfterStep();
    GatherPairs();
    stepped_ = true;
}

PhysicsWorld::RayHit PhysicsWorld::Raycast(const Vec3& from, const Vec3& to) {
    // Keeps the child of a body's compound shape that was hit, to name its collider.
    struct Closest final : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        int child = -1;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
        }
    };
    RayHit hit;
    if (closing_) return hit;
    Refresh();
    Closest callback(ToBt(from), ToBt(to));
    // Every group: the world's own groups would leave static colliders out of the ray.
    callback.m_collisionFilterGroup = -1;
    callback.m_collisionFilterMask = -1;
    world_->rayTest(ToBt(from), ToBt(to), callback);
    if (!callback.hasHit() || !callback.m_collisionObject) return hit;
    hit.collider = Resolve(callback.m_collisionObject, callback.child);
    hit.point = FromBt(callback.m_hitPointWorld);
    hit.distance = glm::length(hit.point - from);
    return hit;
}

Collider* PhysicsWorld::Resolve(const btCollisionObject* object, int childIndex) const {
    if (object->getUserIndex() == kColliderObject) {
        return static_cast<Collider*>(object->getUserPointer());
    }
    if (object->getUserIndex() != kBodyObject) return nullptr;
    const auto* body = static_cast<const RigidBody*>(object->getUserPointer());
    if (body->parts_.empty()) return nullptr;
    if (childIndex < 0 || childIndex >= static_cast<int>(body->parts_.size())) childIndex = 0;
    return body->parts_[static_cast<size_t>(childIndex)];
}

void PhysicsWorld::GatherPairs() {
    current_.clear();
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold& m = *dispatcher_->getManifoldByIndexInternal(i);
        int index = 0;
        if (!Penetrating(m, index)) continue;
        const btManifoldPoint& pt = m.getContactPoint(index);
        Collider* ca = Resolve(m.getBody0(), pt.m_index0);
        Collider* cb = Resolve(m.getBody1(), pt.m_index1);
        if (!ca || !cb || ca == cb) continue;
        auto velocity = [](const btCollisionObject* o) {
            const btRigidBody* rb = btRigidBody::upcast(o);
            return rb ? FromBt(rb->getLinearVelocity()) : Vec3(0.0f);
        };
        Pair pair;
        pair.trigger = ca->isTrigger || cb->isTrigger;
        pair.point = FromBt(pt.getPositionWorldOnB());
        Vec3 normal = FromBt(pt.m_normalWorldOnB);  // from body1 towards body0
        Vec3 va = velocity(m.getBody0());
        Vec3 vb = velocity(m.getBody1());
        if (cb->order_ < ca->order_) {
            std::swap(ca, cb);
            std::swap(va, vb);
            normal = -normal;
        }
        pair.a = Ref<Collider>(ca);
        pair.b = Ref<Collider>(cb);
        pair.orderA = ca->order_;
        pair.orderB = cb->order_;
        pair.normalOnA = normal;
        pair.velocityA = va;
        pair.velocityB = vb;
        current_.push_back(std::move(pair));
    }
    auto byOrder = [](const Pair& x, const Pair& y) {
        return x.orderA != y.orderA ? x.orderA < y.orderA : x.orderB < y.orderB;
    };
    std::sort(current_.begin(), current_.end(), byOrder);
    // One pair per collider pair, even when several shapes of two bodies touch.
    current_.erase(std::unique(current_.begin(), current_.end(),
                               [](const Pair& x, const Pair& y) {
                                   return x.orderA == y.orderA && x.orderB == y.orderB;
                               }),
                   current_.end());
}

// ---- contact calls -------------------------------------------------------------------------

namespace {
enum CallKind { kEnter = 0, kStay = 1, kExit = 2 };
}

void PhysicsWorld::CallSide(Collider& self, Collider& other, int kind, const Pair* pair,
                            bool sideA) {
    // Calls go to the collider's object and to its body's object when that is another one.
    SceneObject* objects[2] = {self.Owner(), nullptr};
    if (RigidBody* body = self.body_; body && body->Owner() != self.Owner())
        objects[1] = body->Owner();
    Collision collision;
    const bool collisionCall = pair && !pair->trigger;
    if (collisionCall) {
        collision.other = Ref<Collider>(&other);
        RigidBody* otherBody = other.body_;
        collision.otherBody = Ref<RigidBody>(otherBody);
        collision.otherObject = Ref<SceneObject>(otherBody ? otherBody->Owner() : other.Owner());
        collision.point = pair->point;
        collision.normal = sideA ? pair->normalOnA : -pair->normalOnA;
        collision.relativeVelocity =
            sideA ? pair->velocityA - pair->velocityB : pair->velocityB - pair->velocityA;
    }
    for (SceneObject* o : objects) {
        if (!o) continue;
        scratch_.clear();
        for (const auto& comp : o->Components())
            scratch_.push_back(comp.get());
        // Calls may add or remove components; the list was taken first, and each component is
        // asked again whether it still runs. (Contact calls never nest, so one buffer serves.)
        for (Component* c : scratch_) {
            if (!c->IsLive()) continue;
            if (collisionCall) {
                c->OnCollisionStarted(collision);
            } else if (kind == kEnter) {
                c->OnTriggerEntered(other);
            } else if (kind == kStay) {
                c->OnTriggerStaying(other);
            } else {
                c->OnTriggerExited(other);
            }
        }
    }
}

void PhysicsWorld::DeliverContacts() {
    if (!stepped_ && ended_.empty()) return;
    stepped_ = false;
    std::vector<Pair> ended;
    ended.swap(ended_);
    std::vector<Pair> previous;
    previous.swap(previous_);
    // Calls may take colliders out of the world, which edits the member lists: walk locals.
    const std::vector<Pair> current = std::move(current_);
    current_.clear();
    previous_ = current;  // what the next step is compared with

    auto deliver = [this](const Pair& p, int kind) {
        if (!p.trigger && kind != kEnter) return;  // solid contacts only report their start
        Collider* a = p.a.Get();
        Collider* b = p.b.Get();
        if (!a || !b) return;
        if (a->IsLive()) CallSide(*a, *b, kind, &p, true);
        if (b->IsLive()) CallSide(*b, *a, kind, &p, false);
    };
    for (const Pair& p : ended)
        deliver(p, kExit);
    // Merge walk over two lists sorted by order: enters and stays in pair order, then exits.
    size_t i = 0, j = 0;
    std::vector<const Pair*> exits;
    auto less = [](const Pair& x, const Pair& y) {
        return x.orderA != y.orderA ? x.orderA < y.orderA : x.orderB < y.orderB;
    };
    while (i < current.size() || j < previous.size()) {
        if (j >= previous.size() || (i < current.size() && less(current[i], previous[j]))) {
            deliver(current[i++], kEnter);
        } else if (i >= current.size() || less(previous[j], current[i])) {
            exits.push_back(&previous[j++]);
        } else {
            deliver(current[i], kStay);
            ++i;
            ++j;
        }
    }
    for (const Pair* p : exits)
        deliver(*p, kExit);
}

// ---- debug view ----------------------------------------------------------------------------

void PhysicsWorld::DrawDebug(DebugLines& lines) {
    if (changed_) Rebuild();
    PhysicsDebugDraw drawer(lines);
    world_->setDebugDrawer(&drawer);
    world_->debugDrawWorld();
    world_->setDebugDrawer(nullptr);
}

}  // namespace engine
