#pragma once
// Something whose anchored position a tween can drive (the canvas's anchored rects implement it).
#include "engine/core/Math.h"

namespace engine {

class AnchoredPositionTarget {
public:
    virtual ~AnchoredPositionTarget() = default;
    virtual Vec2 GetAnchoredPosition() const = 0;
    virtual void SetAnchoredPosition(const Vec2& position) = 0;
};

}  // namespace engine
