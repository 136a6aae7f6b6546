#pragma once
// Scene-wide lighting settings: ambient light and the fog that fades distant objects toward
// the horizon colour. Scenes without one get the defaults.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Environment : public Component {
public:
    Rgba ambient{0.45f, 0.45f, 0.5f, 1.0f};
    bool fog = true;
    Rgba fogColor{0.55f, 0.75f, 0.95f, 1.0f};
    float fogStart = 40.0f;
    float fogEnd = 120.0f;
};

}  // namespace engine
