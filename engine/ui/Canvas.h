#pragma once
// The root of an interface tree. A screen overlay canvas covers the screen and scales its
// units from a reference resolution (1080x1920 by default, matching width and height
// equally); a world-space canvas is a flat panel in the scene whose units are its object's
// local units (its AnchoredRect gives its size). Overlays with a higher sort order are on top.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

namespace engine {

enum class CanvasMode { ScreenOverlay = 0, WorldSpace = 1 };

class Canvas : public Component {
public:
    CanvasMode renderMode = CanvasMode::ScreenOverlay;
    Vec2 referenceResolution{1080.0f, 1920.0f};
    int sortOrder = 0;

    void OnCreate() override;

    // Screen pixels per canvas unit (overlays).
    float ScaleFactor() const;
    // The canvas's own rectangle in canvas units.
    UiRect RootRect() const;
    // For an overlay, the part of RootRect inside the screen's safe area (clear of a phone's
    // notch, rounded corners and home bar), in canvas units: where head-up elements and
    // buttons belong. A world-space canvas has no safe area: its RootRect.
    UiRect SafeRect() const;
    Vec2 ScreenToCanvas(Vec2 screenPixels) const { return screenPixels / ScaleFactor(); }
};

}  // namespace engine
