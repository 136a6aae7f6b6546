#pragma once
// A perspective camera. The scene's main camera is the active one tagged "MainCamera" (or the
// first active camera when none is tagged). The renderer draws through it; its aspect follows
// the screen.
#include "engine/core/Component.h"

namespace engine {

class Runtime;

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;

    static Camera* Main(Runtime& runtime);
    // Width over height of the screen it draws to.
    float Aspect() const;
};

}  // namespace engine
