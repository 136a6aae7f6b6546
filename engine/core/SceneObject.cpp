/*
 * Keeps a tree of scene objects and works out world poses, active state and lookups from it. World
 * poses are not stored: each is computed by walking parent_ up to the root, and the world setters
 * convert back into the local fields. Pose changes travel down to watchers, guided by
 * watchedBelow_, while structure changes travel up as new version numbers. SetParent is where
 * these meet, so child lists, watch counts and the host's root list must change together there.
 * With a host, active changes are reported to it; without one they are applied here at once.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/ObjectHost.h"
#include "engine/core/Reflection.h"

namespace engine {

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Root() {
    SceneObject* o = this;
    while (o->parent_)
        o = o->parent_;
    return o;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (host_) {
        host_->NotifyActiveChanged(*this);
    } else {
        UpdateActiveInScene();
    }
}

void SceneObject::UpdateActiveInScene() {
    activeInScene_ = activeSelf_ && (!parent_ || parent_->activeInScene_);
    for (SceneObject* child : children_)
        child->UpdateActiveInScene();
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    // IsDescendantOf does not count the object itself, hence the separate test. A cycle would make
    // every walk up parent_ endless.
    if (parent == this || (parent && parent->IsDescendantOf(this))) {
        throw std::logic_error("cannot parent '" + name_ + "' under its own descendant");
    }
    // The world pose is read while the old parent is still linked; once parent_ changes, these
    // calls would answer for the new place.
    const Vec3 worldPos = Position();
    const Quat worldRot = Rotation();
    const Vec3 worldScale = LossyScale();
    if (host_ && !parent_) host_->RemoveRoot(this);
    const auto watched = static_cast<int>(watchedBelow_);
    if (parent_) {
        if (watched) parent_->AddWatchedBelow(-watched);
        parent_->RemoveChild(this);
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        parent_->StructureChanged();
        if (watched) parent_->AddWatchedBelow(watched);
    }
    if (host_ && !parent_) host_->AddRoot(this);
    if (keepWorldPose) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // Scale is divided out per axis: a world scale of 6 under a parent scaled 2 gives a local
        // 3. An axis the parent scales by 0 cannot be recovered and becomes 0.
        const Vec3 ps = parent_ ? parent_->LossyScale() : Vec3(1.0f);
        localScale_ = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                           ps.z != 0 ? worldScale.z / ps.z : 0);
    }
    // localScale_ was written directly, and a move with keepWorldPose false wrote no pose at all,
    // so watchers are told here, with the reparented flag set.
    if (watchedBelow_) PoseChanged(true);
    if (host_) {
        host_->NotifyActiveChanged(*this);
    } else {
        UpdateActiveInScene();
    }
}

void SceneObject::WatchPose(PoseWatcher& watcher) {
    if (poseWatches_ > 0 && poseWatcher_ != &watcher)
        throw std::logic_error("'" + name_ + "' is watched by another pose watcher");
    poseWatcher_ = &watcher;
    // Only the first watch changes the ancestor counts, since watchedBelow_ counts objects, not
    // watches: three WatchPose calls add 1, and the third UnwatchPose takes it away.
    if (poseWatches_++ == 0) AddWatchedBelow(1);
}

void SceneObject::UnwatchPose() {
    if (poseWatches_ == 0) return;
    if (--poseWatches_ == 0) {
        poseWatcher_ = nullptr;
        AddWatchedBelow(-1);
    }
}

void SceneObject::AddWatchedBelow(int delta) {
    for (SceneObject* o = this; o; o = o->parent_)
        o->watchedBelow_ = static_cast<uint32_t>(static_cast<int64_t>(o->watchedBelow_) + delta);
}

void SceneObject::PoseChanged(bool reparented) {
    if (poseWatcher_) poseWatcher_->PoseChanged(*this, reparented);
    for (SceneObject* child : children_) {
        // A zero count means nobody below listens, so that whole branch is skipped. The loop walks
        // children_ itself, so a watcher must not change this list during the call.
        if (child->watchedBelow_) child->PoseChanged(reparented);
    }
}

void SceneObject::RemoveChild(SceneObject* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) {
        children_.erase(it);
        StructureChanged();
    }
}

void SceneObject::StructureChanged() {
    // One counter for all objects: a version is never handed out twice.
    static uint64_t next = 0;
    const uint64_t version = ++next;
    for (SceneObject* o = this; o; o = o->parent_)
        o->structure_ = version;
}

void SceneObject::SetName(std::string name) {
    name_ = std::move(name);
    // An object's own name does not affect searches that start from it, so only the parent and
    // those above get a new version.
    if (parent_) parent_->StructureChanged();
}

SceneObject* SceneObject::Child(size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

// Takes one name per round: "Body/Head" matches Body, then continues from it with "Head". An empty
// path returns this object, and of several children with the same name the first not destroyed
// wins.
SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (SceneObject* child : current->children_) {
            if (child->name_ == part && !child->IsDestroyed()) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(current);
}

size_t SceneObject::SiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<size_t>(it - parent_->children_.begin());
}

void SceneObject::MoveToLastSibling() {
    if (parent_) {
        parent_->RemoveChild(this);  // a new structure version, which the move keeps
        parent_->children_.push_back(this);
    } else if (host_) {
        host_->RemoveRoot(this);
        host_->AddRoot(this);
    }
}

bool SceneObject::IsDescendantOf(const SceneObject* ancestor) const {
    for (const SceneObject* o = parent_; o; o = o->parent_) {
        if (o == ancestor) return true;
    }
    return false;
}

Vec3 SceneObject::LossyScale() const {
    Vec3 s = localScale_;
    for (const SceneObject* o = parent_; o; o = o->parent_)
        s *= o->localScale_;
    return s;
}

Quat SceneObject::Rotation() const {
    Quat q = localRotation_;
    for (const SceneObject* o = parent_; o; o = o->parent_)
        q = o->localRotation_ * q;
    return q;
}

void SceneObject::SetRotation(const Quat& world) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->Rotation()) * world : world);
    if (watchedBelow_) PoseChanged(false);
}

Vec3 SceneObject::Position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void SceneObject::SetPosition(const Vec3& world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    if (watchedBelow_) PoseChanged(false);
}

Mat4 SceneObject::LocalToWorld() const {
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    return parent_ ? parent_->LocalToWorld() * local : local;
}

Vec3 SceneObject::TransformPoint(const Vec3& local) const {
    const Vec3 p = localPosition_ + localRotation_ * (localScale_ * local);
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 SceneObject::InverseTransformPoint(const Vec3& world) const {
    // Undoes TransformPoint in reverse: ancestors first, then offset, rotation and scale. With an
    // unrotated root at x 10 and scale 2, world x 16 gives (16 - 10) / 2 = 3; an axis scaled by 0
    // gives 0.
    const Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    const Vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
    return Vec3(localScale_.x != 0 ? unrotated.x / localScale_.x : 0,
                localScale_.y != 0 ? unrotated.y / localScale_.y : 0,
                localScale_.z != 0 ? unrotated.z / localScale_.z : 0);
}

void SceneObject::LookAt(const Vec3& worldPoint, const Vec3& up) {
    const Vec3 dir = worldPoint - Position();
    if (glm::length(dir) < 1e-6f) return;
    // glm::quatLookAt looks down -z; our forward is +z.
    SetRotation(glm::quatLookAtLH(glm::normalize(dir), up));
}

Component* SceneObject::AddComponent(const TypeInfo& type) {
    if (!type.factory || type.kind != TypeKind::Component) {
        throw std::logic_error("type " + type.name + " cannot be added as a component");
    }
    std::unique_ptr<Object> made = type.factory();
    auto* component = dynamic_cast<Component*>(made.get());
    if (!component) throw std::logic_error("factory of " + type.name + " made no component");
    // Ownership leaves `made` only after the cast succeeded; on the throw above it still frees the
    // object.
    made.release();
    return AttachComponent(std::unique_ptr<Component>(component), &type);
}

Component* SceneObject::AttachComponent(std::unique_ptr<Component> component,
                                        const TypeInfo* type) {
    Component* raw = component.get();
    raw->owner_ = this;
    // The template AddComponent passes no type, so it is looked up by the dynamic class; an
    // unregistered one keeps a fallback name instead.
    raw->type_ = type ? type : TypeRegistry::Get().Find(std::type_index(typeid(*raw)));
    if (!raw->type_) raw->fallbackTypeName_ = DemangledName(typeid(*raw));
    components_.push_back(std::move(component));
    ++componentsVersion_;
    // Registration comes last so that the host finds owner, type and component list already set.
    if (host_) host_->RegisterComponent(*raw);
    return raw;
}

Component* SceneObject::FindComponentByTypeName(std::string_view typeName) const {
    const TypeInfo* wanted = TypeRegistry::Get().Find(typeName);
    for (const auto& c : components_) {
        if (c->IsDestroyed()) continue;
        // A registered name also matches derived types through IsA; an unregistered one needs the
        // exact TypeName.
        if (wanted && c->Type() && c->Type()->IsA(*wanted)) return c.get();
        if (!wanted && c->TypeName() == typeName) return c.get();
    }
    return nullptr;
}

}  // namespace engine
