/*
 * Opens and closes a panel and flips two stored switches. GameLoop holds the state; the labels are
 * rewritten from it by Refresh after a change, so no copy is kept here.
 */
#include "game/ui/SettingsPanel.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/TextLabel.h"
#include "framework/Events.h"
#include "game/flow/GameLoop.h"

namespace game {

using OrvGameBase::EventName;

namespace {
std::string SwitchText(const char* name, bool on) {
    return std::string(name) + (on ? "  ON" : "  OFF");
}
}  // namespace

void SettingsPanel::OnStart() {
    Refresh();
}

void SettingsPanel::Open() {
    Refresh();
    if (engine::SceneObject* p = panel.Alive()) {
        // An open panel raises no second event, though its labels have been refreshed. When the
        // panel reference is empty the event is still sent.
        if (p->ActiveSelf()) return;
        p->SetActive(true);
    }
    OrvGameBase::Events::InvokeEvent(EventName::SettingsOpened, engine::Arg());
}

void SettingsPanel::Close() {
    if (engine::SceneObject* p = panel.Alive()) {
        if (!p->ActiveSelf()) return;
        p->SetActive(false);
    }
    OrvGameBase::Events::InvokeEvent(EventName::SettingsClosed, engine::Arg());
}

void SettingsPanel::ToggleSound() {
    // The new state is stored first, because Refresh reads it back from GameLoop for the label.
    GameLoop::SetSoundEnabled(!GameLoop::SoundEnabled());
    Refresh();
}

void SettingsPanel::ToggleHaptics() {
    GameLoop::SetHapticEnabled(!GameLoop::HapticEnabled());
    Refresh();
}

void SettingsPanel::Refresh() {
    if (engine::TextLabel* l = soundLabel.Alive())
        l->SetText(SwitchText("SOUND", GameLoop::SoundEnabled()));
    if (engine::TextLabel* l = hapticsLabel.Alive())
        l->SetText(SwitchText("VIBRATION", GameLoop::HapticEnabled()));
}

}  // namespace game
