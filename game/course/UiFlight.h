#pragma once
// Where an interface element must be placed to sit over another one. Interface elements are
// placed by their anchored rectangles, not by their object poses, so a flight "to" an element
// is a tween of the anchored position toward this value. Used by the coin burst here and by
// the interface's fly-to effects, whose folder stands on this one.
#include "engine/core/Math.h"

namespace engine {
class SceneObject;
}

namespace game {

// The anchored position that puts the pivot of `mover` on the centre of `target`; both lie on
// the same canvas. `mover` keeps its anchors.
engine::Vec2 AnchoredPositionOver(const engine::SceneObject& mover,
                                  const engine::SceneObject& target);

}  // namespace game
