#pragma once
// An axis-aligned rectangle in canvas units (y up), as the interface layout computes it.
#include "engine/core/Math.h"

namespace engine {

struct UiRect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};
    Vec2 Size() const { return max - min; }
    bool Contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

}  // namespace engine
