#include "game/motion/CharSelector.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "framework/RunState.h"
#include "game/shop/CharacterChoice.h"
#include "game/shop/ShopCatalog.h"

namespace game {

engine::Ref<engine::SceneObject> CharSelector::BeginCharacter;

namespace {
using OrvGameBase::RunState;
[[maybe_unused]] const bool kRunState[] = {
    RunState::OwnsEmpty("CharSelector::BeginCharacter", CharSelector::BeginCharacter),
};
}  // namespace

void CharSelector::OnCreate() {
    engine::SceneObject* self = Owner();
    if (self->ChildCount() == 0) {
        engine::Log::Error("CharSelector on '" + self->Name() + "': no child to begin with");
        BeginCharacter = engine::Ref<engine::SceneObject>();
        return;
    }
    size_t chosen = 0;
    if (useStoredChoice) {
        // Only an owned character runs: a stored choice the shop has not sold reads as the
        // free one.
        const int stored = ShopCatalog::ChosenCharacter();
        if (stored >= 0 && static_cast<size_t>(stored) < self->ChildCount())
            chosen = static_cast<size_t>(stored);
        for (size_t i = 0; i < self->ChildCount(); ++i)
            self->Child(i)->SetActive(i == chosen);
    }
    engine::SceneObject* begin = self->Child(chosen);
    BeginCharacter = engine::Ref<engine::SceneObject>(begin);
    begin->SetActive(true);
}

void CharSelector::SetSelectedCharacter(int index) {
    if (index < 0) {
        engine::Log::Error("CharSelector: character index " + std::to_string(index) +
                           " is not valid; the stored choice is kept");
        return;
    }
    CharacterChoice::Store(index);
}

int CharSelector::GetSelectedCharacter() {
    // A stored choice below 0 was not written by the game (SetSelectedCharacter refuses it).
    return CharacterChoice::Stored();
}

}  // namespace game
