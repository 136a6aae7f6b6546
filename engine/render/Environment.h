#pragma once
// Scene-wide lighting settings: ambient light and the fog that fades distant objects toward
// the horizon colour, and the sky. With `sky` on, the background is a gradient from
// `skyHorizon` to `skyZenith` and the fog fades to the horizon colour (not `fogColor`), so
// distant objects melt into the sky. Scenes without one get the defaults.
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
    bool sky = false;
    Rgba skyHorizon{0.85f, 0.92f, 1.0f, 1.0f};
    Rgba skyZenith{0.3f, 0.55f, 0.95f, 1.0f};
};

}  // namespace engine
