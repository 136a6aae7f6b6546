#include "game/course/UiFlight.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/AnchoredRect.h"
#include "engine/ui/Canvas.h"

namespace game {

engine::Vec2 AnchoredPositionOver(const engine::SceneObject& mover,
                                  const engine::SceneObject& target) {
    const auto* from = mover.GetComponent<engine::AnchoredRect>();
    const auto* to = target.GetComponent<engine::AnchoredRect>();
    if (!from) return engine::Vec2(0.0f);
    if (!to) return from->anchoredPosition;
    const engine::UiRect a = from->CanvasRect();
    const engine::UiRect b = to->CanvasRect();
    // The pivot stays put when the mover scales, so it is the point to move.
    const engine::Vec2 pivot = a.min + a.Size() * from->pivot;
    const engine::Vec2 centre = (b.min + b.max) * 0.5f;
    // Canvas units per unit of the mover's anchored position: the scales between the canvas
    // and the mover's parent.
    engine::Vec2 scale(1.0f);
    for (const engine::SceneObject* o = mover.Parent(); o; o = o->Parent()) {
        if (o->GetComponent<engine::Canvas>()) break;
        scale *= engine::Vec2(o->LocalScale().x, o->LocalScale().y);
    }
    if (std::fabs(scale.x) < 1e-6f) scale.x = 1.0f;
    if (std::fabs(scale.y) < 1e-6f) scale.y = 1.0f;
    return from->anchoredPosition + (centre - pivot) / scale;
}

}  // namespace game
