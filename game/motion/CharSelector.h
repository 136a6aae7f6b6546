#pragma once
// CharSelector: marks the character a level begins with (BeginCharacter, the first child of its
// object, activated when it is created) and keeps the player's last choice in the store under
// "LastSelectedCharacter". With `useStoredChoice` the stored choice picks the child instead
// (the others are deactivated), which is how a level begins with the chosen character; a stored
// index that is negative, past the children or of a character not owned (ShopCatalog) reads as
// the first.
#include "engine/core/Component.h"
#include "game/shop/CharacterChoice.h"

namespace engine {
class SceneObject;
}

namespace game {

class CharSelector : public engine::Component {
public:
    static constexpr const char* kKey = CharacterChoice::kKey;
    static engine::Ref<engine::SceneObject> BeginCharacter;

    bool useStoredChoice = false;

    void OnCreate() override;

    // A negative index is refused (logged, nothing stored).
    static void SetSelectedCharacter(int index);
    static int GetSelectedCharacter();
};

}  // namespace game
