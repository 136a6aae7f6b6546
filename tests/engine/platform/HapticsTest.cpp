/*
 * Checks the haptics recorder that Install puts in place of a platform's plain switch. Play goes
 * through whichever switch the platform holds, and the recorder keeps a pulse only while it is
 * enabled.
 */
#include "engine/platform/Haptics.h"

#include <gtest/gtest.h>

#include "engine/platform/Platform.h"

using namespace engine;

namespace {

TEST(Haptics, RecordsPulsesOnlyWhileOn) {
    Platform platform;
    // Switched off before Install, so that the recorder has a state other than the default to take
    // over.
    platform.Haptics().SetEnabled(false);
    Haptics& haptics = Haptics::Install(platform);
    EXPECT_EQ(&platform.Haptics(), &haptics);
    EXPECT_FALSE(haptics.Enabled());  // the switch's state survives the swap
    Haptics::Play(platform, HapticPattern::HeavyImpact);
    EXPECT_TRUE(haptics.Pulses().empty());

    haptics.SetEnabled(true);
    Haptics::Play(platform, HapticPattern::SoftImpact, 1.5);
    Haptics::Play(platform, HapticPattern::SoftImpact, 2.0);
    Haptics::Play(platform, HapticPattern::Success, 2.5);
    // Three, not four: the pulse played while off was dropped, not held back until the switch came
    // on.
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

}  // namespace
