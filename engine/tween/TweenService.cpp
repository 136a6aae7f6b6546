/*
 * Drives target properties from the value they hold when a tween starts to a goal, over time. A
 * factory such as Move wraps an accessor, or uses a rotation or path class, to build a Tween and
 * passes it to Add, which files it in the frame list and returns a handle with a weak reference.
 * Run then advances one list per update kind and sweeps out finished entries, while Capture and
 * Apply do the reading and writing. The three lists own the tweens, and running_ stops Compact
 * from shifting entries while a pass walks them.
 */
#include "engine/tween/TweenService.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/tween/AlphaTarget.h"
#include "engine/tween/AnchoredPositionTarget.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenPath.h"

namespace engine {

// The runtime's shorthand for its tween service, defined here so that the runtime below does
// not include this floor.
TweenService& Runtime::Tweens() {
    return Service<TweenService>();
}

namespace {

// ---- value families: a start value captured at the start, a delta applied eased ----------

template <class V, class Access>
class ValueTween final : public Tween {
public:
    ValueTween(Access access, V to) : access_(std::move(access)), to_(to) {}

protected:
    // The start is read here rather than in the constructor, so a tween that starts later begins
    // from the value its target has by then. False means the accessor has no target and nothing
    // was read.
    bool Capture() override {
        if (!access_.Valid()) return false;
        start_ = access_.Get();
        return true;
    }
    void Apply(float e, int cycles) override {
        // Whole cycles add to the eased fraction, so incremental loops carry on from the last end.
        // From 2 to 10 with e 0.25 and cycles 1 this gives 2 + 8 * 1.25 = 12. Working from start_
        // and not from the current value keeps rounding from building up.
        access_.Set(start_ + (to_ - start_) * (static_cast<float>(cycles) + e));
    }

private:
    Access access_;
    V to_;
    V start_{};
};

// The accessors share one shape, Valid, Get and Set, which is all ValueTween needs. Those that
// wrap a target own nothing and dereference without a check, so Valid must have passed first.
struct WorldPosition {
    SceneObject* o;
    bool Valid() const { return o; }
    Vec3 Get() const { return o->Position(); }
    void Set(const Vec3& v) const { o->SetPosition(v); }
};
// One axis alone: the others stay whatever they are at each update (another tween may move
// them).
struct WorldAxis {
    SceneObject* o;
    int axis;
    bool Valid() const { return o; }
    float Get() const { return o->Position()[axis]; }
    void Set(float v) const {
        Vec3 p = o->Position();
        p[axis] = v;
        o->SetPosition(p);
    }
};
struct LocalPosition {
    SceneObject* o;
    bool Valid() const { return o; }
    Vec3 Get() const { return o->LocalPosition(); }
    void Set(const Vec3& v) const { o->SetLocalPosition(v); }
};
struct LocalAxis {
    SceneObject* o;
    int axis;
    bool Valid() const { return o; }
    float Get() const { return o->LocalPosition()[axis]; }
    void Set(float v) const {
        Vec3 p = o->LocalPosition();
        p[axis] = v;
        o->SetLocalPosition(p);
    }
};
struct LocalScale {
    SceneObject* o;
    bool Valid() const { return o; }
    Vec3 Get() const { return o->LocalScale(); }
    void Set(const Vec3& v) const { o->SetLocalScale(v); }
};
// Reads the whole scale again at each write and replaces one component, so tweens on different
// axes can run together without undoing each other.
struct ScaleAxis {
    SceneObject* o;
    int axis;
    bool Valid() const { return o; }
    float Get() const { return o->LocalScale()[axis]; }
    void Set(float v) const {
        Vec3 s = o->LocalScale();
        s[axis] = v;
        o->SetLocalScale(s);
    }
};
struct BodyPosition {
    RigidBody* b;
    bool Valid() const { return b; }
    Vec3 Get() const { return b->Position(); }
    void Set(const Vec3& v) const { b->MoveKinematicPosition(v); }
};
struct Alpha {
    AlphaTarget* t;
    bool Valid() const { return t; }
    float Get() const { return t->GetAlpha(); }
    void Set(float v) const { t->SetAlpha(v); }
};
struct Anchored {
    AnchoredPositionTarget* t;
    bool Valid() const { return t; }
    Vec2 Get() const { return t->GetAnchoredPosition(); }
    void Set(const Vec2& v) const { t->SetAnchoredPosition(v); }
};
struct AnchoredX {
    AnchoredPositionTarget* t;
    bool Valid() const { return t; }
    float Get() const { return t->GetAnchoredPosition().x; }
    // y is taken from the target at each write, so only x is driven.
    void Set(float v) const { t->SetAnchoredPosition(Vec2(v, t->GetAnchoredPosition().y)); }
};
struct Functions {
    std::function<float()> get;
    std::function<void(float)> set;
    // Both functions are required, because calling an empty std::function throws.
    bool Valid() const { return get && set; }
    float Get() const { return get(); }
    void Set(float v) const { set(v); }
};

// ---- rotation ------------------------------------------------------------------------------

enum class Space { World, Local, Body };

// Body space uses only b and the other spaces only o, so the unused pointer may be null. The one
// in use is not checked here; the Capture methods do that first.
Quat ReadRotation(SceneObject* o, RigidBody* b, Space space) {
    if (space == Space::Body) return b->Rotation();
    return space == Space::World ? o->Rotation() : o->LocalRotation();
}
// Must mirror ReadRotation: a start read in one space and written back in another would make the
// target jump.
void WriteRotation(SceneObject* o, RigidBody* b, Space space, const Quat& q) {
    if (space == Space::Body) {
        b->MoveKinematicRotation(q);
    } else if (space == Space::World) {
        o->SetRotation(q);
    } else {
        o->SetLocalRotation(q);
    }
}

// Turns the shortest way: start * (axis, angle * progress). Progress past 1 (overshooting
// eases, incremental loops) keeps turning about the same axis.
class ShortestRotation final : public Tween {
public:
    // The target is a function so that it can depend on the state at the start: fixed goals return
    // a stored quaternion, while LookAt works out its facing from the object's position.
    ShortestRotation(SceneObject* o, RigidBody* b, Space space, std::function<Quat()> target)
        : o_(o), b_(b), space_(space), target_(std::move(target)) {}

protected:
    bool Capture() override {
        // Tested before target_ is called, because LookAt's function dereferences the same object.
        if (space_ == Space::Body ? !b_ : !o_) return false;
        start_ = ReadRotation(o_, b_, space_);
        // The turn is expressed in the start's own frame, so that start_ * rel gives the target.
        // Apply must therefore multiply on the right.
        Quat rel = glm::normalize(glm::inverse(start_) * target_());
        // q and -q are the same orientation, but a negative w stands for a turn of more than 180
        // degrees. A 270 degree turn has w = cos 135 = -0.707; negated, it becomes 90 degrees the
        // other way.
        if (rel.w < 0.0f) rel = -rel;
        // For a unit quaternion this is the sine of the half angle, the length of its (x, y, z)
        // part. Rounding can push w slightly past 1, so the max here and the clamp below keep sqrt
        // and acos from giving NaN.
        const float s = std::sqrt(std::max(0.0f, 1.0f - rel.w * rel.w));
        angle_ = 2.0f * std::acos(std::clamp(rel.w, -1.0f, 1.0f));
        // With almost no turn the axis is undefined and the division would blow up. A fixed unit
        // axis does, since the angle is then close to zero.
        axis_ = s > 1e-6f ? Vec3(rel.x, rel.y, rel.z) / s : Vec3(0, 1, 0);
        return true;
    }
    void Apply(float e, int cycles) override {
        const float a = angle_ * (static_cast<float>(cycles) + e);
        WriteRotation(o_, b_, space_, start_ * glm::angleAxis(a, axis_));
    }

private:
    SceneObject* o_;
    RigidBody* b_;
    Space space_;
    std::function<Quat()> target_;
    Quat start_{1, 0, 0, 0};
    Vec3 axis_{0, 1, 0};
    float angle_ = 0.0f;
};

// Euler angles as plain numbers from the start's read-back angles to the target (or by an
// amount).
class EulerRotation final : public Tween {
public:
    EulerRotation(SceneObject* o, RigidBody* b, Space space, Vec3 value, bool relative)
        : o_(o), b_(b), space_(space), value_(value), relative_(relative) {}

protected:
    bool Capture() override {
        if (space_ == Space::Body ? !b_ : !o_) return false;
        start_ = EulerFromQuat(ReadRotation(o_, b_, space_));
        // Each component is a plain difference with no wrapping. From 30 to a goal of 390 the
        // delta is 360, a full turn that the shortest way would skip; as a relative amount, 390
        // would end at 420.
        delta_ = relative_ ? value_ : value_ - start_;
        return true;
    }
    void Apply(float e, int cycles) override {
        const Vec3 euler = start_ + delta_ * (static_cast<float>(cycles) + e);
        WriteRotation(o_, b_, space_, QuatFromEuler(euler));
    }

private:
    SceneObject* o_;
    RigidBody* b_;
    Space space_;
    Vec3 value_;
    bool relative_;
    Vec3 start_{0.0f};
    Vec3 delta_{0.0f};
};

// ---- path ----------------------------------------------------------------------------------

class PathTween final : public Tween {
public:
    PathTween(SceneObject* o, std::vector<Vec3> points, PathType type, PathMode mode,
              int resolution)
        : o_(o), points_(std::move(points)), type_(type), mode_(mode), resolution_(resolution) {}

    void OrientToPath(float lookAhead) {
        orient_ = true;
        // A look-ahead of zero would compare a path point with itself and give no direction, so a
        // small distance is enforced.
        lookAhead_ = std::max(lookAhead, 1e-4f);
    }

protected:
    bool Capture() override {
        if (!o_) return false;
        std::vector<Vec3> all;
        all.reserve(points_.size() + 1);
        // The object's position at the start becomes the first path point, so the given points
        // must not include it.
        all.push_back(o_->Position());
        all.insert(all.end(), points_.begin(), points_.end());
        path_.Build(std::move(all), type_, resolution_);
        return true;
    }
    void Apply(float e, int cycles) override {
        // Eases that overshoot are held at the ends of the path, unlike in ValueTween, where they
        // run past the goal.
        const float f = std::clamp(e, 0.0f, 1.0f);
        // Incremental loops lay the path end to end: for a path from x 0 to x 10, cycles 2 shifts
        // it by 20.
        const Vec3 shift = (path_.End() - path_.Start()) * static_cast<float>(cycles);
        const Vec3 p = path_.PointAt(f) + shift;
        o_->SetPosition(p);
        if (!orient_) return;
        // Near the end there is no room to look ahead, so the direction comes from the last
        // stretch. With a look-ahead of 0.01, f = 0.995 compares the points at 0.99 and 1, which
        // keeps a facing up to the finish.
        Vec3 dir = f + lookAhead_ <= 1.0f ? path_.PointAt(f + lookAhead_) - path_.PointAt(f)
                                          : path_.PointAt(1.0f) - path_.PointAt(1.0f - lookAhead_);
        if (mode_ == PathMode::TopDown2D) dir.y = 0.0f;
        if (mode_ == PathMode::Sidescroller2D) dir.z = 0.0f;
        // Coinciding points, or a direction lost to the flattening above, leave nothing to face.
        // Normalizing would divide by zero, so the rotation stays as it is.
        if (glm::length(dir) < 1e-6f) return;
        dir = glm::normalize(dir);
        if (mode_ == PathMode::Sidescroller2D) {
            // Turns about the forward axis so that the object's right points along the path.
            const float angle = std::atan2(dir.y, dir.x);
            o_->SetRotation(glm::angleAxis(angle, Vec3(0, 0, 1)));
            return;
        }
        // Up must not be parallel to the direction, or the look rotation has no defined right
        // axis. Nearly vertical directions use Z instead.
        const Vec3 up = std::abs(dir.y) > 0.999f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        o_->SetRotation(glm::quatLookAtLH(dir, up));
    }

private:
    SceneObject* o_;
    std::vector<Vec3> points_;
    PathType type_;
    PathMode mode_;
    int resolution_;
    TweenPath path_;
    bool orient_ = false;
    float lookAhead_ = 0.01f;
};

// A canvas target has a life to follow only when it is also an Object. Otherwise this gives null,
// and the tween can be found only by the target's own address.
const Object* LifeOf(const void* canvasTarget, const Object* asObject) {
    return canvasTarget ? asObject : nullptr;
}

}  // namespace

// ---- handle --------------------------------------------------------------------------------

Tween* TweenHandle::Get() const {
    // The lock ends on return, so the raw pointer stays valid only because a service list owns the
    // tween: use it at once and do not store it. A finished tween counts as gone even while a list
    // still holds it, which turns the setters into no-ops.
    auto t = tween_.lock();
    return t && !t->Finished() ? t.get() : nullptr;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (Tween* t = Get()) t->ease = ease;
    return *this;
}
TweenHandle& TweenHandle::SetEase(Ease ease, float overshoot) {
    if (Tween* t = Get()) {
        t->ease = ease;
        t->overshoot = overshoot;
    }
    return *this;
}
TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (Tween* t = Get()) t->delay = std::max(0.0f, seconds);
    return *this;
}
TweenHandle& TweenHandle::SetLoops(int count, LoopType type) {
    if (Tween* t = Get()) {
        // Negative counts are all stored as -1, while zero is stored as given.
        t->loops = count < 0 ? -1 : count;
        t->loopType = type;
    }
    return *this;
}
TweenHandle& TweenHandle::SetUpdate(TweenUpdate update) {
    // This goes through the service because the setting also decides which list owns the tween.
    // Changing the field alone would leave it in the wrong list.
    if (Tween* t = Get(); t && service_) service_->MoveToUpdate(t, update);
    return *this;
}
TweenHandle& TweenHandle::OnStart(std::function<void()> fn) {
    if (Tween* t = Get()) t->onStart = std::move(fn);
    return *this;
}
TweenHandle& TweenHandle::OnUpdate(std::function<void()> fn) {
    if (Tween* t = Get()) t->onUpdate = std::move(fn);
    return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    if (Tween* t = Get()) t->onComplete = std::move(fn);
    return *this;
}
TweenHandle& TweenHandle::SetOrientToPath(float lookAhead) {
    // A dynamic_cast of null gives null, so a finished tween and one that follows no path are both
    // ignored.
    if (auto* path = dynamic_cast<PathTween*>(Get())) path->OrientToPath(lookAhead);
    return *this;
}
void TweenHandle::Goto(float seconds, bool play) {
    if (Tween* t = Get()) t->Goto(seconds, play);
}
void TweenHandle::Pause() {
    if (Tween* t = Get()) t->SetPlaying(false);
}
void TweenHandle::Play() {
    if (Tween* t = Get()) t->SetPlaying(true);
}
void TweenHandle::Kill() {
    if (Tween* t = Get()) t->Kill();
}
bool TweenHandle::IsActive() const {
    return Get() != nullptr;
}
bool TweenHandle::IsPlaying() const {
    Tween* t = Get();
    return t && t->Playing();
}
int TweenHandle::CompletedLoops() const {
    // The number getters lock directly instead of using Get, so a finished tween still reports its
    // values until its last owner lets go. After that they return zero.
    auto t = tween_.lock();
    return t ? t->CompletedLoops() : 0;
}
float TweenHandle::LoopTime() const {
    auto t = tween_.lock();
    return t ? t->LoopTime() : 0.0f;
}
float TweenHandle::Elapsed() const {
    auto t = tween_.lock();
    return t ? t->Elapsed() : 0.0f;
}
float TweenHandle::Duration() const {
    auto t = tween_.lock();
    return t ? t->duration : 0.0f;
}

// ---- service -------------------------------------------------------------------------------

TweenService::TweenService(Runtime& runtime) : runtime_(runtime) {
    // The physics world is made first: services add their frame systems when they are made,
    // and a first collider made by a tween callback would otherwise add them while the frame
    // loop walks its systems.
    runtime_.Service<PhysicsWorld>();
    runtime_.AddSystem(FrameSlot::PhysicsStepBegin,
                       [this] { Run(physics_, runtime_.GetTime().physicsStep); });
    runtime_.AddSystem(FrameSlot::FrameUpdate, [this] {
        // Scaled tweens run before unscaled ones, so when both write the same value in a frame,
        // the unscaled one has the last word.
        Run(frame_, runtime_.GetTime().frameTime);
        Run(unscaled_, runtime_.GetTime().unscaledFrameTime);
    });
}

TweenService::~TweenService() = default;

TweenService::List& TweenService::ListFor(TweenUpdate update) {
    switch (update) {
        case TweenUpdate::PhysicsStep:
            return physics_;
        case TweenUpdate::Unscaled:
            return unscaled_;
        case TweenUpdate::Frame:
            break;
    }
    // Frame ends up here, and so does a number outside the enum, which stored scene data could
    // hold.
    return frame_;
}

TweenHandle TweenService::Add(std::shared_ptr<Tween> tween, const Object* life, const void* key,
                              float duration) {
    tween->duration = std::max(0.0f, duration);
    tween->SetTarget(life, key);
    // Taken before the move below, which empties the shared pointer.
    std::weak_ptr<Tween> weak = tween;
    // MoveToUpdate searches only the list named by tween->update, so that field and the owning
    // list must always agree.
    frame_.push_back(std::move(tween));
    return TweenHandle(std::move(weak), this);
}

void TweenService::MoveToUpdate(Tween* tween, TweenUpdate update) {
    if (tween->update == update) return;
    List& from = ListFor(tween->update);
    // The newest tween is the usual one to move: search from the back.
    for (auto it = from.rbegin(); it != from.rend(); ++it) {
        if (it->get() != tween) continue;
        // Keeps the tween alive across the erase, which may drop its only other owner.
        std::shared_ptr<Tween> owned = *it;
        // A reverse iterator's base() lies one element further on, so next(it).base() names the
        // element of it itself: for the last one, end() - 1. The erase invalidates the iterators,
        // hence the return right after.
        from.erase(std::next(it).base());
        tween->update = update;
        ListFor(update).push_back(std::move(owned));
        return;
    }
}

void TweenService::Run(List& list, float dt) {
    // Tweens made by callbacks of this pass wait for the next one.
    const size_t count = list.size();
    bool anyFinished = false;
    // While this is above zero Compact does nothing, so a kill from a callback marks tweens
    // without shifting the entries indexed below.
    ++running_;
    // Indexes rather than iterators, because a callback may add a tween and make the vector
    // reallocate. The Tween itself stays where it is on the heap.
    for (size_t i = 0; i < count; ++i) {
        Tween* t = list[i].get();
        if (!t->Advance(dt)) anyFinished = true;
    }
    --running_;
    if (anyFinished) {
        // One sweep after the loop; remove_if keeps the remaining tweens in their order, so the
        // update order is stable.
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](const std::shared_ptr<Tween>& t) { return t->Finished(); }),
                   list.end());
    }
}

int TweenService::KillKey(const void* key) {
    int n = 0;
    for (List* list : {&frame_, &physics_, &unscaled_}) {
        for (auto& t : *list) {
            // Finished tweens can still be in the lists during a pass; skipping them keeps a
            // repeated kill from counting them twice.
            if (!t->Finished() && t->Key() == key) {
                t->Kill();
                ++n;
            }
        }
    }
    if (n > 0) Compact();
    return n;
}

void TweenService::Compact() {
    if (running_ > 0) return;
    for (List* list : {&frame_, &physics_, &unscaled_}) {
        list->erase(std::remove_if(list->begin(), list->end(),
                                   [](const std::shared_ptr<Tween>& t) { return t->Finished(); }),
                    list->end());
    }
}

int TweenService::Kill(const Object* target) {
    // Null must not reach KillKey, where it would match tweens stored with a null key, such as a
    // Float without an owner.
    return target ? KillKey(target) : 0;
}

int TweenService::KillAlpha(const AlphaTarget* target) {
    if (!target) return 0;
    // Must choose the key just as Fade does. The AlphaTarget and Object parts of one object can
    // have different addresses, and preferring the Object one lets Kill on the object find its
    // fades too.
    const auto* asObject = dynamic_cast<const Object*>(target);
    return KillKey(asObject ? static_cast<const void*>(asObject) : target);
}

int TweenService::KillAnchor(const AnchoredPositionTarget* target) {
    if (!target) return 0;
    // The same key choice as in AnchorPos and AnchorPosX; the two sides must change together.
    const auto* asObject = dynamic_cast<const Object*>(target);
    return KillKey(asObject ? static_cast<const void*>(asObject) : target);
}

int TweenService::KillAll() {
    int n = 0;
    for (List* list : {&frame_, &physics_, &unscaled_}) {
        for (auto& t : *list) {
            if (!t->Finished()) {
                t->Kill();
                ++n;
            }
        }
    }
    Compact();
    return n;
}

size_t TweenService::ActiveCount() const {
    size_t n = 0;
    for (const List* list : {&frame_, &physics_, &unscaled_}) {
        for (const auto& t : *list)
            n += t->Finished() ? 0 : 1;
    }
    return n;
}

// ---- families ------------------------------------------------------------------------------

TweenHandle TweenService::Move(SceneObject* o, const Vec3& to, float d) {
    // The object serves both as the life to follow and as the key for Kill. A null one is accepted
    // here and turned down by Valid at Capture.
    return Add(std::make_shared<ValueTween<Vec3, WorldPosition>>(WorldPosition{o}, to), o, o, d);
}
TweenHandle TweenService::MoveX(SceneObject* o, float to, float d) {
    // Axis indexes 0, 1 and 2 select x, y and z.
    return Add(std::make_shared<ValueTween<float, WorldAxis>>(WorldAxis{o, 0}, to), o, o, d);
}
TweenHandle TweenService::MoveY(SceneObject* o, float to, float d) {
    return Add(std::make_shared<ValueTween<float, WorldAxis>>(WorldAxis{o, 1}, to), o, o, d);
}
TweenHandle TweenService::MoveZ(SceneObject* o, float to, float d) {
    return Add(std::make_shared<ValueTween<float, WorldAxis>>(WorldAxis{o, 2}, to), o, o, d);
}
TweenHandle TweenService::LocalMove(SceneObject* o, const Vec3& to, float d) {
    return Add(std::make_shared<ValueTween<Vec3, LocalPosition>>(LocalPosition{o}, to), o, o, d);
}
TweenHandle TweenService::LocalMoveX(SceneObject* o, float to, float d) {
    return Add(std::make_shared<ValueTween<float, LocalAxis>>(LocalAxis{o, 0}, to), o, o, d);
}
TweenHandle TweenService::BodyMove(RigidBody* b, const Vec3& to, float d) {
    return Add(std::make_shared<ValueTween<Vec3, BodyPosition>>(BodyPosition{b}, to), b, b, d);
}

TweenHandle TweenService::Rotate(SceneObject* o, const Vec3& to, float d, RotateMode mode) {
    if (mode == RotateMode::Plain)
        return Add(std::make_shared<EulerRotation>(o, nullptr, Space::World, to, false), o, o, d);
    const Quat q = QuatFromEuler(to);
    return Add(std::make_shared<ShortestRotation>(o, nullptr, Space::World, [q] { return q; }), o,
               o, d);
}
TweenHandle TweenService::LocalRotate(SceneObject* o, const Vec3& to, float d, RotateMode mode) {
    if (mode == RotateMode::Plain)
        return Add(std::make_shared<EulerRotation>(o, nullptr, Space::Local, to, false), o, o, d);
    const Quat q = QuatFromEuler(to);
    return Add(std::make_shared<ShortestRotation>(o, nullptr, Space::Local, [q] { return q; }), o,
               o, d);
}
TweenHandle TweenService::RotateBy(SceneObject* o, const Vec3& by, float d) {
    // Plain Euler amounts keep large turns: 360 makes a full turn, which ShortestRotation would
    // reduce to none.
    return Add(std::make_shared<EulerRotation>(o, nullptr, Space::Local, by, true), o, o, d);
}
TweenHandle TweenService::RotateToQuat(SceneObject* o, const Quat& to, float d) {
    const Quat q = glm::normalize(to);
    return Add(std::make_shared<ShortestRotation>(o, nullptr, Space::World, [q] { return q; }), o,
               o, d);
}
TweenHandle TweenService::BodyRotate(RigidBody* b, const Vec3& to, float d, RotateMode mode) {
    if (mode == RotateMode::Plain)
        return Add(std::make_shared<EulerRotation>(nullptr, b, Space::Body, to, false), b, b, d);
    const Quat q = QuatFromEuler(to);
    return Add(std::make_shared<ShortestRotation>(nullptr, b, Space::Body, [q] { return q; }), b, b,
               d);
}
TweenHandle TweenService::LookAt(SceneObject* o, const Vec3& point, float d, const Vec3& up) {
    // The facing is worked out when the tween starts, from where the object is then.
    auto facing = [o, point, up]() -> Quat {
        const Vec3 dir = point - o->Position();
        // At the point itself there is no direction to face; returning the current rotation makes
        // the turn zero.
        if (glm::length(dir) < 1e-6f) return o->Rotation();
        return glm::quatLookAtLH(glm::normalize(dir), up);
    };
    return Add(std::make_shared<ShortestRotation>(o, nullptr, Space::World, facing), o, o, d);
}

TweenHandle TweenService::Scale(SceneObject* o, const Vec3& to, float d) {
    return Add(std::make_shared<ValueTween<Vec3, LocalScale>>(LocalScale{o}, to), o, o, d);
}
TweenHandle TweenService::ScaleUniform(SceneObject* o, float to, float d) {
    return Scale(o, Vec3(to), d);
}
TweenHandle TweenService::ScaleX(SceneObject* o, float to, float d) {
    return Add(std::make_shared<ValueTween<float, ScaleAxis>>(ScaleAxis{o, 0}, to), o, o, d);
}

TweenHandle TweenService::Fade(AlphaTarget* t, float to, float d) {
    const auto* asObject = dynamic_cast<const Object*>(t);
    const void* key = asObject ? static_cast<const void*>(asObject) : t;
    return Add(std::make_shared<ValueTween<float, Alpha>>(Alpha{t}, to), LifeOf(t, asObject), key,
               d);
}
TweenHandle TweenService::AnchorPos(AnchoredPositionTarget* t, const Vec2& to, float d) {
    const auto* asObject = dynamic_cast<const Object*>(t);
    const void* key = asObject ? static_cast<const void*>(asObject) : t;
    return Add(std::make_shared<ValueTween<Vec2, Anchored>>(Anchored{t}, to), LifeOf(t, asObject),
               key, d);
}
TweenHandle TweenService::AnchorPosX(AnchoredPositionTarget* t, float to, float d) {
    const auto* asObject = dynamic_cast<const Object*>(t);
    const void* key = asObject ? static_cast<const void*>(asObject) : t;
    return Add(std::make_shared<ValueTween<float, AnchoredX>>(AnchoredX{t}, to),
               LifeOf(t, asObject), key, d);
}

TweenHandle TweenService::Path(SceneObject* o, std::vector<Vec3> points, float d, PathType type,
                               PathMode mode, int resolution) {
    return Add(std::make_shared<PathTween>(o, std::move(points), type, mode, resolution), o, o, d);
}

TweenHandle TweenService::Float(const Object* owner, std::function<float()> get,
                                std::function<void(float)> set, float to, float d) {
    // With a null owner Kill cannot find this tween, so only its handle or KillAll stops it early.
    return Add(std::make_shared<ValueTween<float, Functions>>(
                   Functions{std::move(get), std::move(set)}, to),
               owner, owner, d);
}

}  // namespace engine
