#pragma once
// A component that takes part in its animator's inverse-kinematics pass: OnIKPass runs once per
// frame per layer, after the clips were applied, and sets look-at and hand goals on the
// AnimationController of the same object.
namespace engine {

class IKPassListener {
public:
    virtual ~IKPassListener() = default;
    virtual void OnIKPass(int layerIndex) = 0;
};

}  // namespace engine
