#pragma once
// The settings panel of the head-up display: opened from the settings button, it switches the
// sound and the haptics and keeps both in the stored settings of the game loop. Each switch's
// label says its state.
#include "engine/core/Object.h"
#include "framework/ScriptBase.h"

namespace engine {
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game {

class SettingsPanel : public OrvGameBase::ScriptBase {
public:
    engine::Ref<engine::SceneObject> panel;
    engine::Ref<engine::TextLabel> soundLabel;
    engine::Ref<engine::TextLabel> hapticsLabel;

    void Open();
    void Close();
    void ToggleSound();
    void ToggleHaptics();
    // Writes the stored states into the labels.
    void Refresh();

    void OnStart() override;
};

}  // namespace game
