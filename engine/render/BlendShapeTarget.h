#pragma once
// What a clip's blend-shape track writes to: a component with morph-target weights (0-100).
// The skinned mesh renderer implements it; clips find it among the target object's components.
namespace engine {

class BlendShapeTarget {
public:
    virtual ~BlendShapeTarget() = default;
    virtual float GetBlendShapeWeight(int index) const = 0;
    virtual void SetBlendShapeWeight(int index, float weight) = 0;
};

}  // namespace engine
