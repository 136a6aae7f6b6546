#pragma once
// The places of a mannequin avenue (or around a tower) on its two sides, handed out one at a
// time: from one side, or alternating left and right.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
}

namespace game {

class MannequinList : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> rightMannequins;  // in hand-out order
    std::vector<engine::Ref<engine::SceneObject>> leftMannequins;   // in hand-out order
    int count = 0;  // places handed out by GiveMeMixed

    // Each removes and returns the first place of its side, or none when the side is empty.
    engine::SceneObject* GiveMeRight();
    engine::SceneObject* GiveMeLeft();
    // Left, right, left, ... When the side whose turn it is has run out, the other side
    // serves, so no place is lost while any is left.
    engine::SceneObject* GiveMeMixed();
};

}  // namespace game
