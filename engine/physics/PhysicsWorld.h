#pragma once
// PhysicsWorld: the runtime's rigid-body simulation on Bullet, made on first use by the first
// collider or body. Each fixed step it carries objects moved by writing their transform into
// the simulation, steps it once, writes the poses of moving bodies back, and then delivers the
// trigger and collision calls of that step in a fixed order (by the colliders' creation order).
//
// Contacts: a pair reports when at least one side has a body (kinematic included). Bullet's
// default broadphase filter would drop kinematic-kinematic and kinematic-static pairs, so
// objects join with the world's own groups, and bodies never fall asleep.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"

class btDiscreteDynamicsWorld;
class btCollisionObject;
class btEmptyShape;
struct btDbvtBroadphase;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btSequentialImpulseConstraintSolver;
struct btOverlapFilterCallback;

namespace engine {

class Collider;
class RigidBody;
class DebugLines;

class PhysicsWorld final : public RuntimeService, public PoseWatcher {
public:
    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld() override;

    Vec3 Gravity() const { return gravity_; }
    void SetGravity(const Vec3& g);

    // One fixed step of `seconds` (the frame loop calls it with Time::physicsStep), then the
    // contact calls of that step.
    void Step(float seconds);
    void DeliverContacts();
    // Collider outlines into the debug line buffer.
    void DrawDebug(DebugLines& lines);

    // The collider a straight ray from `from` to `to` meets first (triggers included), for
    // picking: a query of the world's broadphase, not a walk over every collider.
    struct RayHit {
        Collider* collider = nullptr;
        Vec3 point{0.0f};
        float distance = 0.0f;  // from `from`
    };
    RayHit Raycast(const Vec3& from, const Vec3& to);

    // Number of touching pairs found by the last step.
    size_t ContactCount() const { return previous_.size(); }
    btDiscreteDynamicsWorld& Bullet() { return *world_; }

    // ---- used by colliders and bodies ----
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddBody(RigidBody& b);
    void RemoveBody(RigidBody& b);
    void MarkChanged() { changed_ = true; }
    // The collider's shape or its place among the bodies is to be worked out again.
    void Recheck(Collider& c);
    // Objects of colliders and bodies whose poses were written since the last step.
    void PoseChanged(SceneObject& object, bool reparented) override;
    // Brings the Bullet objects up to date with the components now (a body added this frame
    // can take an impulse at once).
    void Refresh() {
        if (changed_) Rebuild();
    }
    uint64_t NextContactOrder() { return ++contactOrder_; }

private:
    struct Pair {
        Ref<Collider> a;  // the side created first
        Ref<Collider> b;
        uint64_t orderA = 0;
        uint64_t orderB = 0;
        bool trigger = false;
        Vec3 point{0.0f};
        Vec3 normalOnA{0.0f};  // from b towards a
        Vec3 velocityA{0.0f};
        Vec3 velocityB{0.0f};
    };

    void Rebuild();
    void RebuildBody(RigidBody& b);
    // Gives a kinematic body's part its shape at `scale` without rebuilding the body; false
    // when the collider is not such a part (the caller rebuilds it then).
    bool RescalePart(Collider& c, const Vec3& scale);
    void ForgetReshapedContacts();
    void MakeStandalone(Collider& c);
    void Detach(Collider& c);
    void SyncBeforeStep();
    void SyncStandalone(Collider& c);
    void WriteBackAfterStep();
    void GatherPairs();
    void EndPairsOf(const Collider& c);
    void CallSide(Collider& self, Collider& other, int kind, const Pair* pair, bool sideA);
    RigidBody* FindBody(const Collider& c) const;
    void Watch(SceneObject& o, Collider* c, RigidBody* b);
    void Unwatch(SceneObject& o, Collider* c, RigidBody* b);
    // Every collider on `root` and below is rechecked (a body came or went there).
    void RecheckSubtree(SceneObject& root);
    Collider* Resolve(const btCollisionObject* object, int childIndex) const;
    void BalanceRestingTree();

    Runtime& runtime_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btEmptyShape> emptyShape_;  // bodies without colliders

    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::vector<Collider*> colliders_;   // listed (live) colliders, in the order they joined
    std::vector<Collider*> standalone_;  // those with their own collision object
    std::vector<RigidBody*> bodies_;     // listed (live) bodies, in the order they joined
    std::vector<Pair> previous_;         // touching pairs of the last delivered step
    std::vector<Pair> current_;          // touching pairs of this step, sorted by order
    std::vector<Pair> ended_;            // pairs ended by a collider leaving the world
    std::vector<Component*> scratch_;
    // What the world lists on each object it watches, and the objects that moved since the
    // last step: a step visits those rather than every collider. The records sit side by side
    // in one array; each watched object keeps the number of its record (its pose watch slot),
    // so a pose change or a step finds it without a lookup. Freed records are reused.
    struct Watched {
        SceneObject* object = nullptr;  // null while the record is free
        std::vector<Collider*> colliders;
        std::vector<RigidBody*> bodies;
        bool moved = false;
        bool reparented = false;
    };
    const Watched* WatchedOf(const SceneObject& o) const {
        const uint32_t slot = o.PoseWatchSlot();
        return slot < watched_.size() && watched_[slot].object == &o ? &watched_[slot] : nullptr;
    }
    Watched* WatchedOf(const SceneObject& o) {
        return const_cast<Watched*>(std::as_const(*this).WatchedOf(o));
    }
    std::vector<Watched> watched_;
    std::vector<uint32_t> freeWatched_;
    std::vector<uint32_t> moved_;       // records of the objects moved since the last step
    std::vector<Collider*> recheck_;    // colliders the next rebuild looks at
    std::vector<RigidBody*> reshaped_;  // bodies whose parts took a new scale in place
    uint64_t contactOrder_ = 0;
    int restingLeavesBuilt_ = 0;  // the broadphase's resting tree's size when last rebuilt
    int nextBodyId_ = 0;
    bool changed_ = false;
    bool stepped_ = false;  // a step ran since the last delivery
    bool closing_ = false;  // the world is being released
};

}  // namespace engine
