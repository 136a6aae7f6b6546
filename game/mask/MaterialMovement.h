#pragma once
// Scrolls a shared material's texture at a steady rate (conveyor belts, flowing stripes).
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace game {

class MaterialMovement : public engine::Component {
public:
    engine::Vec2 direction{0.0f};       // texture units per second
    std::string propName = "_BaseMap";  // the material's texture property
    std::string material;               // shared material name

    void OnFrame() override;

private:
    std::shared_ptr<engine::Material> resolved_;
    std::string resolvedName_;
    bool reported_ = false;
};

}  // namespace game
