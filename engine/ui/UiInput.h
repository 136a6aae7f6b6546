#pragma once
// The interface input dispatcher: finds the topmost interface element under a screen point
// (later siblings and higher-sorted canvases on top; elements under a canvas group that does
// not block raycasts are skipped), answers "is pointer N over an element" for gameplay input,
// and clicks buttons on a press and release over them. Made by the first canvas; it installs
// itself as the platform's pointer query and removes itself when the runtime goes.
#include <map>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/runtime/Runtime.h"

namespace engine {

class Button;

class UiInput final : public RuntimeService {
public:
    explicit UiInput(Runtime& runtime);
    ~UiInput() override;

    struct Hit {
        SceneObject* object = nullptr;  // the element hit
        bool interactable = true;
    };
    // Topmost raycast target of the live screen overlay canvases at `screenPixels`.
    Hit Raycast(Vec2 screenPixels) const;
    bool Active() const;
    bool IsPointerOverElement(int pointerId) const;

private:
    void Update();

    Runtime& runtime_;
    std::map<int, Ref<Button>> pressed_;
};

}  // namespace engine
