/*
 * Shows one character of a list at a time. OnStart settles slot 0, picks the starting slot and
 * hides the rest; later taps pass through InputDecided and NextCharacter, and both paths end in
 * SetCharacter, which does the switch. No index is stored: the current slot is found by comparing
 * CurrentChar with the list. Slot numbers also serve as the shop's character numbers, so
 * reordering the list changes which character counts as owned. CharSelector has to set
 * BeginCharacter before OnStart reads it.
 */
#include "game/motion/CharacterSetter.h"

#include "engine/anim/AnimationController.h"
#include "engine/core/SceneObject.h"
#include "engine/render/VirtualCamera.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/TextLabel.h"
#include "framework/RunState.h"
#include "framework/TouchType.h"
#include "game/motion/CharSelector.h"
#include "game/shop/ShopCatalog.h"

namespace game {

CharacterSetter* CharacterSetter::Instance = nullptr;
engine::Ref<engine::SceneObject> CharacterSetter::CurrentChar;
bool CharacterSetter::CharacterOptionClicked = false;

namespace {
using OrvGameBase::RunState;
[[maybe_unused]] const bool kRunState[] = {
    RunState::Owns("CharacterSetter::Instance", CharacterSetter::Instance, nullptr),
    RunState::OwnsEmpty("CharacterSetter::CurrentChar", CharacterSetter::CurrentChar),
    RunState::Owns("CharacterSetter::CharacterOptionClicked",
                   CharacterSetter::CharacterOptionClicked, false),
};
}  // namespace

namespace {
// An animator on the character itself wins over one on its children; the result is null when there
// is neither.
engine::AnimationController* AnimatorOf(engine::SceneObject* character) {
    if (auto* a = character->GetComponent<engine::AnimationController>()) return a;
    return character->GetComponentInChildren<engine::AnimationController>(true);
}
}  // namespace

void CharacterSetter::OnCreate() {
    if (Instance && Instance != this) GetRuntime().Destroy(Instance);
    Instance = this;
}

void CharacterSetter::OnEnabled() {
    // The flag is read only here, so changing switchOnTap later has no effect until the component
    // is enabled again.
    if (switchOnTap)
        AddEvent(OrvGameBase::EventName::PlayerInputDecided,
                 ORV_LISTENER(&CharacterSetter::InputDecided));
}

void CharacterSetter::InputDecided(const engine::Arg& arg) {
    if (arg.As<OrvGameBase::TouchType>() == OrvGameBase::TouchType::Tap) NextCharacter();
}

void CharacterSetter::OnDestroyed() {
    ScriptBase::OnDestroyed();
    // A replaced setter may be torn down after the newer one has registered, so it clears the
    // pointer only while that still names itself.
    if (Instance == this) Instance = nullptr;
}

void CharacterSetter::OnStart() {
    // Without a selector in the scene the scene's own first character stays.
    if (CharSelector::BeginCharacter.Alive()) {
        if (characters.empty()) characters.emplace_back();
        characters[0] = CharSelector::BeginCharacter;
    }
    // CurrentChar is static and may still hold a character from before. Cleared, it makes the
    // first SetCharacter a plain show, with no animation or position taken over.
    CurrentChar = engine::Ref<engine::SceneObject>();
    int index = beginWithStoredChoice ? ShopCatalog::ChosenCharacter() : beginWith;
    // A start index outside the list (a stored choice from a longer list) begins with slot 0.
    if (!GetCharacter(index)) index = 0;
    SetCharacter(index);
    // One character is shown: the selector's begin character too steps aside for another.
    const engine::SceneObject* shown = CurrentChar.Alive();
    for (const auto& ref : characters) {
        engine::SceneObject* c = ref.Alive();
        if (c && shown && c != shown) c->SetActive(false);
    }
}

engine::SceneObject* CharacterSetter::GetCharacter(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= characters.size()) return nullptr;
    return characters[static_cast<size_t>(index)].Alive();
}

// Gives -1 when no character is current or the current one is not in the list; an object listed
// twice reports its first slot.
int CharacterSetter::CurrentIndex() const {
    const engine::SceneObject* current = CurrentChar.Alive();
    for (size_t i = 0; i < characters.size(); ++i) {
        if (current && characters[i].Alive() == current) return static_cast<int>(i);
    }
    return -1;
}

void CharacterSetter::NextCharacter() {
    if (characters.empty()) return;
    // With three characters slot 2 leads to 3 % 3 = 0, and an unknown current slot (-1) also leads
    // to 0.
    const int next = (CurrentIndex() + 1) % static_cast<int>(characters.size());
    SetCharacter(next);
    // SetCharacter silently ignores a missing character, so the slot is read back before the
    // choice is stored; otherwise a character that was not shown could be saved.
    if (CurrentIndex() == next && ShopCatalog::CharacterOwned(next))
        CharSelector::SetSelectedCharacter(next);
}

std::string CharacterSetter::LockText(int slot) {
    if (ShopCatalog::CharacterOwned(slot)) return "";
    const ShopItem& item =
        ShopCatalog::Items()[static_cast<size_t>(ShopCatalog::CharacterItem(slot))];
    return "LOCKED: " + std::to_string(item.price) +
           (item.currency == ShopCurrency::Coins ? " COINS" : " GEMS") + " IN THE SHOP";
}

void CharacterSetter::SetCharacter(int index) {
    engine::SceneObject* next = GetCharacter(index);
    if (!next) return;
    // Also raised by the call from OnStart and when the same character is chosen again, so it does
    // not prove that the player tapped.
    CharacterOptionClicked = true;
    engine::SceneObject* current = CurrentChar.Alive();
    // The character already shown keeps running as it is: switching it off and on would
    // restart its animation.
    if (current != next) {
        next->SetActive(true);
        engine::AnimationController* nextAnim = AnimatorOf(next);
        if (current) {
            engine::AnimationController* currentAnim = AnimatorOf(current);
            // The old state must be read before its character is switched off below. If that state
            // is at 0.5, the new character enters the same state at 0.5. Position and rotation are
            // copied only when both characters have an animator.
            if (nextAnim && currentAnim) {
                const std::string state = currentAnim->CurrentStateName(0);
                if (!state.empty()) nextAnim->Play(state, 0, currentAnim->NormalizedTime(0));
                next->SetPosition(current->Position());
                next->SetRotation(current->Rotation());
            }
            current->SetActive(false);
        }
        CurrentChar = engine::Ref<engine::SceneObject>(next);
        next->SetActive(true);
    }
    if (engine::TextLabel* label = nameLabel.Alive()) label->SetText(next->Name());
    if (engine::TextLabel* label = lockLabel.Alive()) label->SetText(LockText(index));
    // A character without an animator is shown, but the cameras keep following what they followed
    // before.
    if (!AnimatorOf(next)) return;
    for (auto* cam : {vcam.Alive(), vcamSelection.Alive(), vcamEnd.Alive()}) {
        if (cam) cam->SetFollow(next);
    }
    // This must come after the loop, since it copies the end camera's target, which the loop has
    // just updated. Without an end camera it follows nothing.
    if (engine::VirtualCamera* skate = vcamSkate.Alive()) {
        engine::VirtualCamera* end = vcamEnd.Alive();
        skate->SetFollow(end ? end->GetFollow() : nullptr);
    }
}

}  // namespace game
