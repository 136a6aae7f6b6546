/*
 * Checks how remote settings reach the game's static configuration, from the SDK when it delivers
 * and from the stored preferences otherwise. Tests prepare the SDK or the store first, then either
 * create the component and let it apply the values, or call LoadConfig to read the store alone.
 * Results are read from the statics, the preferences, the log and the number of ConfigFetched
 * events. The order matters, since values that are ready at start are applied there and later ones
 * arrive through a notification.
 */
#include "game/flow/OrvRemoteConfig.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/PrefsStore.h"
#include "engine/services/PublisherSdk.h"
#include "framework/RunState.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/TestWorld.h"

namespace {

using game::OrvRemoteConfig;
using OrvGameBase::EventName;

// The configuration is static, so it is reset before and after each test. The constructor body
// runs once world and events exist, and the destructor body before they go.
class RemoteConfig : public ::testing::Test {
protected:
    RemoteConfig() { OrvGameBase::RunState::ResetAll(); }
    ~RemoteConfig() override { OrvGameBase::RunState::ResetAll(); }
    engine::PublisherSdk& Sdk() { return world.Rt().Service<engine::PublisherSdk>(); }
    OrvRemoteConfig* Make() {
        return world.Create("Orv Extensions")->AddComponent<OrvRemoteConfig>();
    }
    testsupport::TestWorld world;
    testsupport::EventRecorder events;
};

TEST_F(RemoteConfig, FreshInstallWithoutValuesKeepsDefaultsAndStoresThem) {
    Make();
    world.Step(1);
    EXPECT_EQ(OrvRemoteConfig::InterstitialTimeInterval, 30);
    EXPECT_EQ(OrvRemoteConfig::InterstitialFrequency, 1);
    EXPECT_EQ(OrvRemoteConfig::InterstitialDependency, OrvRemoteConfig::AdDependency::AND);
    EXPECT_EQ(OrvRemoteConfig::InterstitialFirstShowAt, 0);
    EXPECT_TRUE(OrvRemoteConfig::InterstitialResetOnRewardedShow);
    EXPECT_TRUE(OrvRemoteConfig::SendNotification1Day);
    EXPECT_EQ(OrvRemoteConfig::GlobalGameSpeed, 1.0f);
    EXPECT_FALSE(OrvRemoteConfig::UseCustomVirtualCam);
    EXPECT_FALSE(OrvRemoteConfig::VirtualCamAngles.has_value());
    // The SDK was ready before the component started: applied once, at start.
    EXPECT_EQ(events.Count(EventName::ConfigFetched), 1);
    // The fallbacks -1 and x differ from the expected values, so a key that was never written
    // would fail here.
    EXPECT_EQ(world.Rt().Prefs().GetInt("interstitial_time_interval", -1), 30);
    EXPECT_EQ(world.Rt().Prefs().GetString("VirtualCamAngles", "x"), "");
}

TEST_F(RemoteConfig, DeliveredGameSpeedIsStoredAnnouncedOnceAndNotReadBack) {
    Sdk().SetValues(
        {{"game_speed", 1.5}, {"custom_camera_use", true}, {"custom_camera_offset", "0,2,-5"}});
    // The SDK delivers no frequency in this test, so the stored 3 has to stand.
    world.Rt().Prefs().SetInt("interstitial_frequency", 3);  // a stored value of the last run
    Make();
    world.Step(1);
    EXPECT_EQ(OrvRemoteConfig::GlobalGameSpeed, 1.5f);
    EXPECT_TRUE(OrvRemoteConfig::UseCustomVirtualCam);
    EXPECT_EQ(OrvRemoteConfig::VirtualCamOffset, "0,2,-5");
    EXPECT_FALSE(OrvRemoteConfig::VirtualCamAngles.has_value());
    EXPECT_EQ(OrvRemoteConfig::InterstitialFrequency, 3);
    EXPECT_EQ(world.Rt().Prefs().GetFloat("GlobalGameSpeed", 0.0f), 1.5f);
    EXPECT_EQ(events.Count(EventName::ConfigFetched), 1);

    // The next launch starts at 1 again until the SDK delivers.
    OrvGameBase::RunState::ResetAll();
    // The reset clears the statics but not the preferences, which imitates a new launch. The speed
    // returns to 1 although 1.5 is stored, while the camera settings are read back.
    OrvRemoteConfig::LoadConfig();
    EXPECT_EQ(OrvRemoteConfig::GlobalGameSpeed, 1.0f);
    EXPECT_TRUE(OrvRemoteConfig::UseCustomVirtualCam);
    EXPECT_EQ(OrvRemoteConfig::VirtualCamOffset, "0,2,-5");
}

TEST_F(RemoteConfig, HostileGameSpeedKeepsOneAndLogsOnce) {
    // Zero, negative, non-finite, beyond a float, too slow to move and too fast to play.
    for (double bad : {0.0, -2.0, static_cast<double>(INFINITY), 1e300, 1e-30, 0.49, 3.01, 1e6}) {
        // Starts from 3, so the expected 1 must come from the rejection and not from a value left
        // alone.
        OrvRemoteConfig::GlobalGameSpeed = 3.0f;
        world.Log().Clear();
        Sdk().SetValues({{"game_speed", bad}});
        OrvRemoteConfig* config = Make();
        // Called directly and without a step, so the one log line counted below belongs to a
        // single application of the value.
        config->ApplyPelkoConfig();
        EXPECT_EQ(OrvRemoteConfig::GlobalGameSpeed, 1.0f) << bad;
        int lines = 0;
        for (const auto& l : world.Log().Lines())
            lines += l.find("game_speed") != std::string::npos;
        EXPECT_EQ(lines, 1) << bad;
        // Removed at once, or the component of the next round would be a second instance.
        world.Rt().DestroyNow(config->Owner());
    }
}

// Both limits belong to the range, so each is taken unchanged, whereas 0.49 and 3.01 in the test
// above fall just outside.
TEST_F(RemoteConfig, GameSpeedAtTheEdgesOfItsRangeIsApplied) {
    for (float speed : {OrvRemoteConfig::kMinGameSpeed, OrvRemoteConfig::kMaxGameSpeed}) {
        Sdk().SetValues({{"game_speed", speed}});
        OrvRemoteConfig* config = Make();
        config->ApplyPelkoConfig();
        EXPECT_EQ(OrvRemoteConfig::GlobalGameSpeed, speed);
        world.Rt().DestroyNow(config->Owner());
    }
}

TEST_F(RemoteConfig, SecondInstanceDestroysItselfAndLateValuesApplyThroughTheNotification) {
    // Holds delivery back for a second, so the component starts without values and has to wait for
    // the notification.
    Sdk().SetDeliveryDelay(1.0f);
    OrvRemoteConfig* first = Make();
    world.Step(1);
    EXPECT_EQ(events.Count(EventName::ConfigFetched), 0);  // not ready at start
    // A Ref can be asked after the object has destroyed itself.
    engine::Ref<OrvRemoteConfig> second(Make());
    world.Step(1);
    EXPECT_FALSE(second);
    EXPECT_FALSE(first->IsDestroyed());
    Sdk().SetValues({{"game_speed", 2.0}});
    // Sixty frames are enough for the delay to run out. One event in total shows that the
    // destroyed duplicate did not apply the values as well.
    world.Step(60);
    EXPECT_EQ(events.Count(EventName::ConfigFetched), 1);  // the first one alone applied
    EXPECT_EQ(OrvRemoteConfig::GlobalGameSpeed, 2.0f);
}

// Each stored number is unusable in its own way: negative, the largest int, no member of the enum,
// negative again. Each falls back to its own default, so one bad entry does not decide the others.
TEST_F(RemoteConfig, HostileStoredAdPacingReadsAsTheDefaults) {
    engine::PrefsStore& store = world.Rt().Prefs();
    store.SetInt("interstitial_time_interval", -1);
    store.SetInt("interstitial_frequency", 2147483647);
    store.SetInt("interstitial_dependency", 9);
    store.SetInt("interstitial_first_show_at", -4);
    OrvRemoteConfig::LoadConfig();
    EXPECT_EQ(OrvRemoteConfig::InterstitialTimeInterval, 30);
    EXPECT_EQ(OrvRemoteConfig::InterstitialFrequency, 1);
    EXPECT_EQ(OrvRemoteConfig::InterstitialDependency, OrvRemoteConfig::AdDependency::AND);
    EXPECT_EQ(OrvRemoteConfig::InterstitialFirstShowAt, 0);
    EXPECT_TRUE(world.Log().Contains(
        "prefs: stored 'interstitial_time_interval' is -1, outside 0 to 86400; using 30"));
    // Values the game can use are read as stored.
    store.SetInt("interstitial_time_interval", 86400);
    // The upper limit of 86400 is itself allowed, and so is a frequency of 0, so neither may be
    // replaced by a default.
    store.SetInt("interstitial_frequency", 0);
    OrvRemoteConfig::LoadConfig();
    EXPECT_EQ(OrvRemoteConfig::InterstitialTimeInterval, 86400);
    EXPECT_EQ(OrvRemoteConfig::InterstitialFrequency, 0);
}

}  // namespace
