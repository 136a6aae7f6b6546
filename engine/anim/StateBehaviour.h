#pragma once
// A behaviour attached to an animation state: one instance per animator, told when its state
// is entered and left and when its state machine is left. The animation layer drives it.
#include "engine/core/Object.h"

namespace engine {

class SceneObject;

class StateBehaviour : public Object {
public:
    // The animator's object, set before the first call.
    SceneObject* AnimatorObject() const { return animatorObject_; }
    void SetAnimatorObject(SceneObject* object) { animatorObject_ = object; }

    virtual void OnStateEntered() {}
    virtual void OnStateLeft() {}
    virtual void OnStateMachineLeft() {}

protected:
    StateBehaviour() = default;

private:
    SceneObject* animatorObject_ = nullptr;
};

}  // namespace engine
