/*
 * Numbers objects in creation order from a shared counter: 0, 1, 2.
 */
#include "game/mask/AutoIndex.h"

namespace game {

int AutoIndex::Count = 0;

void AutoIndex::OnCreate() {
    selfIndex = Count;
    Count = Count + 1;
}

}  // namespace game
