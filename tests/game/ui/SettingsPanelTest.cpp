/*
 * Runs the settings panel through opening, both switches and closing. The component sits on the
 * root and the panel is an inactive child, so the component keeps running while its panel is
 * hidden. The switches must change the stored preferences and the label texts together, and an
 * EventRecorder counts the opened and closed events.
 */
#include "game/ui/SettingsPanel.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/ui/TextLabel.h"
#include "game/flow/GameLoop.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/TestWorld.h"

using game::GameLoop;
using OrvGameBase::EventName;

namespace {

TEST(SettingsPanel, SwitchesKeepTheStoredSettingsAndSayTheirState) {
    testsupport::TestWorld world;
    testsupport::EventRecorder events;
    // The two settings start with opposite values, so a switch wired to the wrong setting or label
    // would show up in the texts below.
    GameLoop::SetSoundEnabled(true);
    GameLoop::SetHapticEnabled(false);
    engine::SceneObject* root = world.Create("Settings");
    engine::SceneObject* panel = world.Create("Settings Panel", root);
    panel->SetActive(false);
    auto* sound = world.Create("Sound", panel)->AddComponent<engine::TextLabel>();
    auto* haptics = world.Create("Haptics", panel)->AddComponent<engine::TextLabel>();
    auto* settings = root->AddComponent<game::SettingsPanel>();
    settings->panel = engine::Ref<engine::SceneObject>(panel);
    settings->soundLabel = engine::Ref<engine::TextLabel>(sound);
    settings->hapticsLabel = engine::Ref<engine::TextLabel>(haptics);
    world.Step();

    settings->Open();
    settings->Open();  // already open: announced once
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(sound->GetText(), "SOUND  ON");
    EXPECT_EQ(haptics->GetText(), "VIBRATION  OFF");
    settings->ToggleSound();
    settings->ToggleHaptics();
    // The default of -1 tells a missing key apart from a stored 0.
    EXPECT_EQ(world.Rt().Prefs().GetInt("SoundEnabled", -1), 0);
    EXPECT_EQ(world.Rt().Prefs().GetInt("HapticEnabled", -1), 1);
    EXPECT_EQ(sound->GetText(), "SOUND  OFF");
    EXPECT_EQ(haptics->GetText(), "VIBRATION  ON");
    settings->Close();
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(events.Count(EventName::SettingsOpened), 1);
    EXPECT_EQ(events.Count(EventName::SettingsClosed), 1);
}

}  // namespace
