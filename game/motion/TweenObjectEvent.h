#pragma once
// TweenObjectEvent: a scene-wired event with one object argument. Scene calls receive the
// raising component (its object is the one meant); code listeners receive the object itself.
#include <functional>
#include <vector>

#include "framework/SceneCall.h"

namespace engine {
class Component;
class SceneObject;
}  // namespace engine

namespace game {

class TweenObjectEvent {
public:
    using Callback = std::function<void(engine::SceneObject*)>;

    std::vector<OrvGameBase::SceneCall> calls;

    void AddListener(Callback listener);
    bool IsEmpty() const { return calls.empty() && listeners_.empty(); }
    // `source` is the raising component; its object is the argument.
    void Invoke(engine::Component& source) const;

private:
    std::vector<Callback> listeners_;
};

}  // namespace game
