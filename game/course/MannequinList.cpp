/*
 * Hands out mannequin places by taking them off the front of two lists; the three getters all go
 * through TakeFirst and may return null.
 */
#include "game/course/MannequinList.h"

#include "engine/core/SceneObject.h"

namespace game {

namespace {
// The entry is removed even if its object no longer exists; the caller then gets null although
// further places may remain.
engine::SceneObject* TakeFirst(std::vector<engine::Ref<engine::SceneObject>>& side) {
    if (side.empty()) return nullptr;
    engine::Ref<engine::SceneObject> first = side.front();
    side.erase(side.begin());
    return first.Alive();
}
}  // namespace

engine::SceneObject* MannequinList::GiveMeRight() {
    return TakeFirst(rightMannequins);
}

engine::SceneObject* MannequinList::GiveMeLeft() {
    return TakeFirst(leftMannequins);
}

engine::SceneObject* MannequinList::GiveMeMixed() {
    if (rightMannequins.empty() && leftMannequins.empty()) return nullptr;
    // Counts 0, 1, 2 give left, right, left; the turn advances even when the other side has to
    // serve.
    const bool right = (count++ % 2) != 0;
    auto& turn = right ? rightMannequins : leftMannequins;
    auto& other = right ? leftMannequins : rightMannequins;
    return TakeFirst(turn.empty() ? other : turn);
}

}  // namespace game
