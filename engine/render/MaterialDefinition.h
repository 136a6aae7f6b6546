#pragma once
// Declares a shared material in a scene: when created it writes its settings into the
// process-wide material of that name, which renderers then find by name.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class MaterialDefinition : public Component {
public:
    std::string name;
    Rgba baseColor{};
    Rgba emissive{0.0f, 0.0f, 0.0f, 0.0f};
    Rgba rim{1.0f, 1.0f, 1.0f, 0.0f};
    std::string texture;
    Vec2 textureScale{1.0f};
    Vec2 textureOffset{0.0f};
    bool unlit = false;

    void OnCreate() override;
};

}  // namespace engine
