#pragma once
// SceneObject: an object of a scene with a name, tag, active flag, transform (local position,
// rotation and scale under an ordered parent/children hierarchy) and components.
// "Active in the scene" means the object and all its ancestors are active.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Component;
class ObjectHost;
class Runtime;
struct TypeInfo;

// Told when the world pose of a watched object may have changed: its own local pose or an
// ancestor's was written, or it moved to another parent. Lets a subsystem that mirrors poses
// (physics) visit only what moved instead of every object it knows.
class PoseWatcher {
public:
    virtual ~PoseWatcher() = default;
    virtual void PoseChanged(SceneObject& object, bool reparented) = 0;
};

class SceneObject final : public Object {
public:
    explicit SceneObject(std::string name = "Object");
    ~SceneObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name);
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInScene() const { return activeInScene_; }
    void SetActive(bool active);

    // The host this object lives in; null while it is being built by a loader.
    ObjectHost* Host() const { return host_; }
    // The same host as the runtime (defined in engine/runtime, the floor above).
    Runtime* GetRuntime() const;
    bool IsPersistent() const { return persistent_; }

    // ---- hierarchy ----
    SceneObject* Parent() const { return parent_; }
    SceneObject* Root();
    // Moves under `parent` (null: a root). With keepWorldPose the world pose stays the same,
    // otherwise the local pose is kept and the world pose follows the new parent.
    void SetParent(SceneObject* parent, bool keepWorldPose = true);
    const std::vector<SceneObject*>& Children() const { return children_; }
    // Changes whenever something below this object changes in a way that can change what Find
    // answers from here: a child added, removed, renamed or moved among its siblings anywhere
    // below. Values are never reused, so a lookup kept with one stays right while it matches.
    uint64_t StructureVersion() const { return structure_; }
    size_t ChildCount() const { return children_.size(); }
    SceneObject* Child(size_t index) const;
    SceneObject* FirstChild() const { return children_.empty() ? nullptr : children_.front(); }
    // A descendant by a "/"-separated path of names ("Body/Head").
    SceneObject* Find(std::string_view path) const;
    size_t SiblingIndex() const;
    void MoveToLastSibling();
    bool IsDescendantOf(const SceneObject* ancestor) const;

    // ---- transform ----
    const Vec3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& p) {
        localPosition_ = p;
        if (watchedBelow_) PoseChanged(false);
    }
    const Quat& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q) {
        localRotation_ = glm::normalize(q);
        if (watchedBelow_) PoseChanged(false);
    }
    Vec3 LocalEuler() const { return EulerFromQuat(localRotation_); }
    void SetLocalEuler(const Vec3& e) {
        localRotation_ = QuatFromEuler(e);
        if (watchedBelow_) PoseChanged(false);
    }
    const Vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const Vec3& s) {
        localScale_ = s;
        if (watchedBelow_) PoseChanged(false);
    }
    // Takes `from`'s local position, rotation and scale exactly as they are (no renormalising),
    // so a copy's pose is the original's to the bit.
    void CopyLocalPose(const SceneObject& from) {
        localPosition_ = from.localPosition_;
        localRotation_ = from.localRotation_;
        localScale_ = from.localScale_;
        if (watchedBelow_) PoseChanged(false);
    }

    Vec3 Position() const;
    void SetPosition(const Vec3& world);
    Quat Rotation() const;
    void SetRotation(const Quat& world);
    Vec3 Euler() const { return EulerFromQuat(Rotation()); }
    void SetEuler(const Vec3& e) { SetRotation(QuatFromEuler(e)); }
    // The product of the scales up the hierarchy (exact without rotated non-uniform parents).
    Vec3 LossyScale() const;
    Mat4 LocalToWorld() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
    Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
    Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
    Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
    // Turns the forward axis toward a world point.
    void LookAt(const Vec3& worldPoint, const Vec3& up = Vec3(0, 1, 0));

    // ---- components ----
    template <class T>
    T* AddComponent() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        AttachComponent(std::move(c), nullptr);
        return raw;
    }
    // A component of a registered type, made by its factory.
    Component* AddComponent(const TypeInfo& type);
    Component* AttachComponent(std::unique_ptr<Component> component, const TypeInfo* type);

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    // Changes whenever a component is added to or released from this object, so that callers
    // can cache what they look up among the components.
    uint64_t ComponentsVersion() const { return componentsVersion_; }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (c->IsDestroyed()) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (c->IsDestroyed()) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }
    // On this object or the nearest ancestor that has one.
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_) {
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    // On this object or a descendant (depth first, in child order).
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInScene_ && host_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (SceneObject* child : children_) {
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    Component* FindComponentByTypeName(std::string_view typeName) const;

    // Watching: each Watch adds one to the object's count (one watcher per object); the
    // watcher hears of pose changes until the count is back to zero.
    void WatchPose(PoseWatcher& watcher);
    void UnwatchPose();
    // A number the watcher keeps here to find its own record of this object without a lookup
    // (kNoWatchSlot when it keeps none).
    static constexpr uint32_t kNoWatchSlot = 0xffffffffu;
    uint32_t PoseWatchSlot() const { return poseWatchSlot_; }
    void SetPoseWatchSlot(uint32_t slot) { poseWatchSlot_ = slot; }

private:
    friend class Runtime;
    friend class Component;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInScene_ && host_) return;
        for (T* t : GetComponents<T>())
            out.push_back(t);
        for (SceneObject* child : children_)
            child->CollectInChildren<T>(out, includeInactive);
    }
    void RemoveChild(SceneObject* child);
    // A new structure version for this object and every one above it.
    void StructureChanged();
    // Tells the watchers in this subtree, once the local pose of this object was written.
    void PoseChanged(bool reparented);
    void AddWatchedBelow(int delta);
    void UpdateActiveInScene();

    // What a frame reads and writes of most objects comes first, so that it shares the
    // object's first two cache lines: the parent chain, the local pose and its watchers.
    SceneObject* parent_ = nullptr;
    ObjectHost* host_ = nullptr;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
    PoseWatcher* poseWatcher_ = nullptr;
    uint32_t poseWatches_ = 0;
    uint32_t watchedBelow_ = 0;  // watched objects in this subtree, itself included
    uint32_t poseWatchSlot_ = kNoWatchSlot;
    bool activeSelf_ = true;
    bool activeInScene_ = true;
    bool persistent_ = false;
    bool destroyPending_ = false;
    bool adopted_ = false;  // its creation pass has begun

    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::string name_;
    std::string tag_ = "Untagged";
    int sceneSlot_ = -1;    // which loaded scene owns this object
    size_t poolIndex_ = 0;  // position in that scene's object pool
    uint64_t creationOrder_ = 0;
    uint64_t structure_ = 0;  // see StructureVersion()
    uint64_t componentsVersion_ = 0;
};

template <class T>
T* Component::GetComponent() const {
    return owner_ ? owner_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
    return owner_ ? owner_->GetComponentInParent<T>() : nullptr;
}

}  // namespace engine
