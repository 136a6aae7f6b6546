/*
 * Builds object trees outside a running scene and deep-copies them. Both clone functions work in
 * two passes that share a map from originals to copies: the first makes the objects and components
 * and records each component pair, the second copies the registered fields and passes references
 * through the map. The order matters, because a field may refer to something that is copied later
 * than its own component. A component type without a factory ends the copy with an exception, and
 * no partial tree is returned.
 */
#include "engine/core/ObjectTree.h"

#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace engine {

std::vector<SceneObject*> ObjectTree::Roots() const {
    std::vector<SceneObject*> roots;
    for (const auto& o : objects) {
        if (!o->Parent()) roots.push_back(o.get());
    }
    return roots;
}

SceneObject* ObjectTree::Add(std::string name, SceneObject* parent) {
    // The tree owns the object. Growing the vector moves only the unique_ptr, so pointers handed
    // out earlier stay valid.
    objects.push_back(std::make_unique<SceneObject>(std::move(name)));
    SceneObject* o = objects.back().get();
    if (parent) o->SetParent(parent, false);
    return o;
}

namespace {

class CloneRemap final : public CopyContext {
public:
    std::unordered_map<const Object*, Object*> map;
    Object* Remap(Object* original) override {
        auto it = map.find(original);
        // A pointer with no entry comes back unchanged: null, an object outside the copied tree,
        // or a destroyed one that was skipped.
        return it == map.end() ? original : it->second;
    }
};

void CopyComponents(const SceneObject& from, SceneObject* copy, CloneRemap& remap,
                    std::vector<std::pair<const Component*, Component*>>& pairs) {
    for (const auto& c : from.Components()) {
        if (c->IsDestroyed()) continue;
        const TypeInfo* type = c->Type();
        if (!type || !type->factory) {
            throw std::logic_error("cannot clone '" + from.Name() + "': component type " +
                                   c->TypeName() + " is not registered");
        }
        Component* made = copy->AddComponent(*type);
        made->SetEnabled(c->Enabled());
        remap.map[c.get()] = made;
        pairs.emplace_back(c.get(), made);
    }
}

// Fields are copied once every copy exists, so references can be remapped.
// Plain names rather than a structured binding: clang before 16 cannot capture those.
void CopyFields(const std::vector<std::pair<const Component*, Component*>>& pairs,
                CloneRemap& remap) {
    for (const auto& pair : pairs) {
        const Component* from = pair.first;
        Component* to = pair.second;
        from->Type()->ForEachField([&](const FieldInfo& f) {
            f.codec->Copy(FieldAddress(f, *to), FieldAddress(f, *const_cast<Component*>(from)),
                          remap);
        });
    }
}

void CopyObjects(const SceneObject& from, SceneObject* parentCopy, ObjectTree& tree,
                 CloneRemap& remap, std::vector<std::pair<const Component*, Component*>>& pairs) {
    SceneObject* copy = tree.Add(from.Name(), nullptr);
    copy->SetTag(from.Tag());
    copy->SetActive(from.ActiveSelf());
    copy->SetLocalPosition(from.LocalPosition());
    copy->SetLocalRotation(from.LocalRotation());
    copy->SetLocalScale(from.LocalScale());
    // The first call passes a null parentCopy, so the copied root stays unparented even if the
    // original has a parent.
    if (parentCopy) copy->SetParent(parentCopy, false);
    // Entered before the children are visited; the map must hold every copy by the time CopyFields
    // runs.
    remap.map[&from] = copy;
    CopyComponents(from, copy, remap, pairs);
    for (const SceneObject* child : from.Children()) {
        if (child->IsDestroyed()) continue;
        CopyObjects(*child, copy, tree, remap, pairs);
    }
}

}  // namespace

ObjectTree CloneTree(const SceneObject& root) {
    ObjectTree tree;
    CloneRemap remap;
    std::vector<std::pair<const Component*, Component*>> pairs;
    CopyObjects(root, nullptr, tree, remap, pairs);
    CopyFields(pairs, remap);
    return tree;
}

ObjectTree CloneForest(const ObjectTree& original) {
    ObjectTree tree;
    tree.objects.reserve(original.objects.size());
    CloneRemap remap;
    size_t components = 0;
    for (const auto& o : original.objects)
        components += o->Components().size();
    remap.map.reserve(original.objects.size() + components);
    std::vector<std::pair<const Component*, Component*>> pairs;
    for (const auto& from : original.objects) {
        if (from->IsDestroyed()) continue;
        SceneObject* parent = nullptr;
        if (const SceneObject* p = from->Parent()) {
            auto it = remap.map.find(p);
            // Parents come before children in the list, so a missing entry means the parent was
            // skipped. The child then gets no entry either, and the whole subtree drops out.
            if (it == remap.map.end()) continue;  // under a destroyed object
            // The entry stored for a SceneObject is the SceneObject made from it, so the downcast
            // holds.
            parent = static_cast<SceneObject*>(it->second);
        }
        // The order of a build: made under its parent, then tag, activity and pose.
        SceneObject* copy = tree.Add(from->Name(), parent);
        copy->SetTag(from->Tag());
        copy->SetActive(from->ActiveSelf());
        copy->CopyLocalPose(*from);
        remap.map[from.get()] = copy;
        CopyComponents(*from, copy, remap, pairs);
    }
    CopyFields(pairs, remap);
    return tree;
}

}  // namespace engine
