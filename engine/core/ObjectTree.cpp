/*
 * Builds object trees outside a scene and deep-copies them in two passes. CopyObjects walks the
 * source, creates the objects and components, and records each original with its copy. CloneTree
 * then copies the registered fields of the recorded pairs, because a field may refer to something
 * that is created later in the walk.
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
        // An object without an entry is returned as it is: it lies outside the subtree, or was
        // destroyed and therefore skipped.
        return it == map.end() ? original : it->second;
    }
};

// Adds the copy before descending, so A with child B, whose child is C, yields A, B, C and parents
// stay ahead of their children.
void CopyObjects(const SceneObject& from, SceneObject* parentCopy, ObjectTree& tree,
                 CloneRemap& remap, std::vector<std::pair<const Component*, Component*>>& pairs) {
    SceneObject* copy = tree.Add(from.Name(), nullptr);
    copy->SetTag(from.Tag());
    copy->SetActive(from.ActiveSelf());
    copy->SetLocalPosition(from.LocalPosition());
    copy->SetLocalRotation(from.LocalRotation());
    copy->SetLocalScale(from.LocalScale());
    if (parentCopy) copy->SetParent(parentCopy, false);
    remap.map[&from] = copy;
    for (const auto& c : from.Components()) {
        if (c->IsDestroyed()) continue;
        const TypeInfo* type = c->Type();
        // The copy is made from the type description alone, so a factory is required. The throw
        // discards the partial tree, which is still local to CloneTree.
        if (!type || !type->factory) {
            throw std::logic_error("cannot clone '" + from.Name() + "': component type " +
                                   c->TypeName() + " is not registered");
        }
        Component* made = copy->AddComponent(*type);
        made->SetEnabled(c->Enabled());
        // Components are entered as well as objects, since a field can refer to either.
        remap.map[c.get()] = made;
        pairs.emplace_back(c.get(), made);
    }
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
    // Fields are copied once every copy exists, so references can be remapped.
    // Plain names rather than a structured binding: clang before 16 cannot capture those.
    for (const auto& pair : pairs) {
        const Component* from = pair.first;
        Component* to = pair.second;
        from->Type()->ForEachField([&](const FieldInfo& f) {
            // The copy's field comes first, the original's second. The const_cast is needed
            // because FieldAddress takes a mutable object.
            f.codec->Copy(FieldAddress(f, *to), FieldAddress(f, *const_cast<Component*>(from)),
                          remap);
        });
    }
    return tree;
}

}  // namespace engine
