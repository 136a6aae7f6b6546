/*
 * Checks that a recorder installed over a platform's plain haptics switch logs pulses and drives
 * the motor only while it is on. Each test builds its own Platform, uses Install to swap the
 * switch for the recorder, then sends patterns through the static Play, which is given the
 * platform and not the recorder. What arrived is read back from the recorder or from a motor
 * callback.
 */
#include "engine/platform/Haptics.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/Platform.h"

using namespace engine;

namespace {

TEST(Haptics, RecordsPulsesOnlyWhileOn) {
    Platform platform;
    platform.Haptics().SetEnabled(false);
    Haptics& haptics = Haptics::Install(platform);
    EXPECT_EQ(&platform.Haptics(), &haptics);
    EXPECT_FALSE(haptics.Enabled());  // the switch's state survives the swap
    Haptics::Play(platform, HapticPattern::HeavyImpact);
    EXPECT_TRUE(haptics.Pulses().empty());

    // The HeavyImpact played while off was dropped, not queued, so the three plays below account
    // for the whole count and summary.
    haptics.SetEnabled(true);
    Haptics::Play(platform, HapticPattern::SoftImpact, 1.5);
    Haptics::Play(platform, HapticPattern::SoftImpact, 2.0);
    Haptics::Play(platform, HapticPattern::Success, 2.5);
    ASSERT_EQ(haptics.Pulses().size(), 3u);
    EXPECT_EQ(haptics.Pulses()[2].pattern, HapticPattern::Success);
    EXPECT_DOUBLE_EQ(haptics.Pulses()[0].time, 1.5);
    EXPECT_EQ(haptics.Count(HapticPattern::SoftImpact), 2);
    EXPECT_EQ(haptics.Summary(), "haptics on, 3 pulses: SoftImpact 2, Success 1");
    EXPECT_EQ(&Haptics::Install(platform), &haptics);  // installing twice keeps the record
}

TEST(Haptics, PlayingThroughAPlainSwitchDoesNothing) {
    Platform platform;  // the default switch, no backend
    Haptics::Play(platform, HapticPattern::Failure);
    EXPECT_TRUE(platform.Haptics().Enabled());
}

TEST(Haptics, TheMotorGetsThePulsesPlayedWhileOnOnly) {
    Platform platform;
    Haptics& haptics = Haptics::Install(platform);
    // The motor callback holds this vector by reference, so it has to stay alive until the last
    // Play.
    std::vector<HapticPattern> felt;
    haptics.SetMotor([&](HapticPattern p) { felt.push_back(p); });
    Haptics::Play(platform, HapticPattern::SoftImpact);
    haptics.SetEnabled(false);  // the player's setting
    Haptics::Play(platform, HapticPattern::HeavyImpact);
    haptics.SetEnabled(true);
    Haptics::Play(platform, HapticPattern::Failure);
    EXPECT_EQ(felt,
              (std::vector<HapticPattern>{HapticPattern::SoftImpact, HapticPattern::Failure}));
    // Every pattern is felt: a pulse of on and off times that starts and ends on.
    for (int i = 0; i < kHapticPatternCount; ++i) {
        // On, off, on makes three entries; an even count would end on a pause.
        const std::vector<int> v = Haptics::VibrationOf(static_cast<HapticPattern>(i));
        EXPECT_EQ(v.size() % 2, 1u) << Haptics::Name(static_cast<HapticPattern>(i));
        for (int ms : v)
            EXPECT_GT(ms, 0) << Haptics::Name(static_cast<HapticPattern>(i));
    }
}

}  // namespace
