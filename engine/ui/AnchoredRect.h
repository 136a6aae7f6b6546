#pragma once
// The rectangle of an interface element relative to its parent's: anchors (fractions of the
// parent rectangle), a pivot (fraction of its own), the pivot's offset from the anchors
// (`anchoredPosition`) and `size`, added to the anchors' span (equal anchors: the size).
#include "engine/core/Component.h"
#include "engine/tween/AnchoredPositionTarget.h"
#include "engine/ui/UiRect.h"

namespace engine {

class AnchoredRect : public Component, public AnchoredPositionTarget {
public:
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 anchoredPosition{0.0f};
    Vec2 size{100.0f};
    // Placed directly on an overlay canvas: lay out inside the screen's safe area (clear of a
    // phone's notch, rounded corners and home bar) instead of the whole screen. Backgrounds
    // that should reach the edges leave it off.
    bool safeArea = false;

    Vec2 GetAnchoredPosition() const override { return anchoredPosition; }
    void SetAnchoredPosition(const Vec2& p) override { anchoredPosition = p; }

    // Its rectangle inside `parent` (both in the parent's units, before any scale).
    UiRect Layout(const UiRect& parent) const;
    // Where it is on its canvas now (canvas units, scales of the chain applied).
    UiRect CanvasRect() const;
};

}  // namespace engine
