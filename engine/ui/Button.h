#pragma once
// A clickable interface element: a press and release over it (with every canvas group above
// it interactable) calls `method` on `target` by name, then `onClick` when code set one.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Button : public Component {
public:
    Ref<Component> target;
    std::string method;
    bool interactable = true;
    std::function<void()> onClick;

    void Click();
};

}  // namespace engine
