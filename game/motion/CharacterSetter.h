#pragma once
// CharacterSetter: owns the playable characters of a scene and switches which one is shown.
// A switch hands the running animation over to the new character (same state, same point in
// time), puts it exactly where the old one stood and points the virtual cameras at it. Slot 0
// of `characters` is replaced at start by CharSelector.BeginCharacter when there is one. The
// newest setter of a scene wins (the older one is destroyed).
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "framework/ScriptBase.h"
#include "game/ui/CharacterList.h"

namespace engine {
class SceneObject;
class TextLabel;
class VirtualCamera;
}  // namespace engine

namespace game {

class CharacterSetter : public OrvGameBase::ScriptBase, public CharacterList {
public:
    static CharacterSetter* Instance;
    static engine::Ref<engine::SceneObject> CurrentChar;
    static bool CharacterOptionClicked;

    std::vector<engine::Ref<engine::SceneObject>> characters;
    engine::Ref<engine::VirtualCamera> vcam;
    engine::Ref<engine::VirtualCamera> vcamSelection;
    engine::Ref<engine::VirtualCamera> vcamSkate;
    engine::Ref<engine::VirtualCamera> vcamEnd;
    int beginWith = 0;
    // Begin with the stored choice instead of `beginWith` (the showcase shows what was picked).
    bool beginWithStoredChoice = false;
    // Switch to the next character on every tap the gesture handler decides (a showcase:
    // drags turn the character, taps switch it).
    bool switchOnTap = false;
    // Optional: shows the current character's name (the showcase's caption).
    engine::Ref<engine::TextLabel> nameLabel;
    // Optional: under the caption, says that the shown character is not owned and what the
    // shop sells it for ("LOCKED: 650 COINS IN THE SHOP"); empty for an owned one.
    engine::Ref<engine::TextLabel> lockLabel;

    void OnCreate() override;
    void OnStart() override;
    void OnEnabled() override;
    // Bus handler of PlayerInputDecided: a tap switches when `switchOnTap` is set.
    void InputDecided(const engine::Arg& arg);
    void OnDestroyed() override;

    // Shows character `index`; an index outside the list (negative included) or a missing
    // character is ignored.
    void SetCharacter(int index);
    engine::SceneObject* GetCharacter(int index) const override;
    // Shows the next character of the list, wrapping, and stores it as the player's choice
    // when it is owned (a tap on the showcase); a locked one is only shown.
    void NextCharacter();
    // What `lockLabel` says for the character in `slot` (empty when owned).
    static std::string LockText(int slot);
    int CurrentIndex() const;
};

}  // namespace game
