#pragma once
// A tree of objects built outside the running scene (by the scene loader, a template or a
// clone). Nothing in it has had a lifecycle call yet; the runtime adopts it whole, so a tree
// that failed to build never becomes half of a scene.
#include <memory>
#include <vector>

#include "engine/core/SceneObject.h"

namespace engine {

struct ObjectTree {
    // In creation order; every parent comes before its children.
    std::vector<std::unique_ptr<SceneObject>> objects;

    std::vector<SceneObject*> Roots() const;
    SceneObject* Add(std::string name, SceneObject* parent = nullptr);
};

// A deep copy of `root` and its descendants: names, tags, active flags, local poses, and every
// component with its registered fields. References that point inside the copied subtree are
// remapped to the copy; references that point outside are kept. The copy's root is unparented.
// Throws std::logic_error for a component whose type is not registered.
ObjectTree CloneTree(const SceneObject& root);

// A deep copy of a whole tree as a builder made it: the objects in the same creation order,
// each under the copy of its parent, with their local poses to the bit, and every component
// with its registered fields, references inside the tree remapped. Objects of the tree that
// were destroyed are left out. Throws std::logic_error like CloneTree.
ObjectTree CloneForest(const ObjectTree& tree);

}  // namespace engine
