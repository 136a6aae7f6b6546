/*
 * Resolves anchors, pivot, offset and size into a rectangle, either against a given parent or
 * through the canvas chain.
 */
#include "engine/ui/AnchoredRect.h"

#include "engine/ui/CanvasLayout.h"

namespace engine {

UiRect AnchoredRect::Layout(const UiRect& parent) const {
    const Vec2 ps = parent.Size();
    const Vec2 aMin = parent.min + ps * anchorMin;
    const Vec2 aMax = parent.min + ps * anchorMax;
    // With anchors 0 and 1 on a 1000-wide parent, size -20 gives 980.
    const Vec2 s = (aMax - aMin) + size;
    const Vec2 pivotAt = aMin + (aMax - aMin) * pivot + anchoredPosition;
    UiRect r;
    r.min = pivotAt - s * pivot;
    r.max = r.min + s;
    return r;
}

UiRect AnchoredRect::CanvasRect() const {
    return CanvasLayout::RectOf(*Owner());
}

}  // namespace engine
