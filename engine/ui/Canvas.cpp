/*
 * Works out a canvas's rectangles in canvas units, from the screen size for an overlay and from
 * the AnchoredRect for a world-space panel. SafeRect trims RootRect, and both divide pixels by
 * ScaleFactor, so they share one scale. Nothing is cached here.
 */
#include "engine/ui/Canvas.h"

#include "engine/runtime/Runtime.h"
#include "engine/ui/AnchoredRect.h"
#include "engine/ui/UiInput.h"

namespace engine {

void Canvas::OnCreate() {
    // Asked for only so that the input service exists once there is a canvas.
    GetRuntime().Service<UiInput>();
}

float Canvas::ScaleFactor() const {
    const QualitySettings& q = GetRuntime().GetPlatform().Quality();
    // The floors of 1 keep the scale above zero, since other methods divide by it.
    const float w = static_cast<float>(std::max(q.ScreenWidth(), 1));
    const float h = static_cast<float>(std::max(q.ScreenHeight(), 1));
    const float rw = std::max(referenceResolution.x, 1.0f);
    const float rh = std::max(referenceResolution.y, 1.0f);
    // Geometric mean of the two ratios: a taller or wider screen scales halfway between.
    return std::sqrt((w / rw) * (h / rh));
}

UiRect Canvas::RootRect() const {
    if (renderMode == CanvasMode::WorldSpace) {
        const AnchoredRect* r = GetComponent<AnchoredRect>();
        const Vec2 size = r ? r->size : Vec2(100.0f);
        const Vec2 pivot = r ? r->pivot : Vec2(0.5f);
        // Puts the pivot at the origin: size 200 with pivot 0.25 spans -50 to 150.
        return UiRect{-size * pivot, size * (Vec2(1.0f) - pivot)};
    }
    const QualitySettings& q = GetRuntime().GetPlatform().Quality();
    const float s = ScaleFactor();
    return UiRect{Vec2(0.0f), Vec2(static_cast<float>(q.ScreenWidth()) / s,
                                   static_cast<float>(q.ScreenHeight()) / s)};
}

UiRect Canvas::SafeRect() const {
    const UiRect root = RootRect();
    if (renderMode == CanvasMode::WorldSpace) return root;
    const ScreenInsets in = GetRuntime().GetPlatform().Quality().SafeArea();
    const float s = ScaleFactor();
    UiRect safe{root.min + Vec2(in.left, in.bottom) / s, root.max - Vec2(in.right, in.top) / s};
    // Insets wider than the screen leave an empty rectangle, never a negative one.
    safe.max = glm::max(safe.max, safe.min);
    return safe;
}

}  // namespace engine
