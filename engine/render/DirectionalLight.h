#pragma once
// The scene's sun: light along its object's forward axis. The first live one lights the scene.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class DirectionalLight : public Component {
public:
    Rgba color{1.0f, 0.97f, 0.9f, 1.0f};
    float intensity = 1.0f;
};

}  // namespace engine
