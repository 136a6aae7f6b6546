/*
 * Keeps the chosen character's slot under one preferences key; whether that character is owned is
 * not checked here, so callers must.
 */
#include "game/shop/CharacterChoice.h"

#include <limits>

#include "engine/platform/PrefsStore.h"
#include "engine/runtime/Runtime.h"

namespace game {

int CharacterChoice::Stored() {
    return engine::Runtime::Active().Prefs().GetIntInRange(kKey, 0, 0,
                                                           std::numeric_limits<int>::max());
}

void CharacterChoice::Store(int slot) {
    engine::Runtime::Active().Prefs().SetInt(kKey, slot);
}

}  // namespace game
