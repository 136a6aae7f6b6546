#pragma once
// A coloured interface rectangle, optionally showing part of a texture (`uvRect`: x, y,
// width, height in 0-1) and cut by a fill amount (horizontal from the left or vertical from
// the bottom).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class FillMethod { None = 0, Horizontal = 1, Vertical = 2 };

class Image : public Component {
public:
    Rgba color{};
    std::string texture;  // "" plain colour; otherwise as a material's texture
    Vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0f;
    bool raycastTarget = true;

    // The fraction shown along the fill direction, 0-1.
    float VisibleFill() const;
};

}  // namespace engine
