#pragma once
// The desktop haptics backend: the on/off switch plus the named pulses the game plays. A
// desktop has no motor, so each pulse played while haptics are on is recorded (the debug
// overlay and the headless report show them); pulses while off are dropped, as on a phone.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/HapticsSwitch.h"

namespace engine {

class Platform;

enum class HapticPattern {
    SoftImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    Selection,
    Success,
    Failure,
};
constexpr int kHapticPatternCount = 7;

class Haptics final : public HapticsSwitch {
public:
    struct Pulse {
        HapticPattern pattern;
        double time;  // the runtime's unscaled clock when it was played
    };

    void Play(HapticPattern pattern, double time = 0.0);
    const std::vector<Pulse>& Pulses() const { return pulses_; }
    int Count(HapticPattern pattern) const { return counts_[static_cast<int>(pattern)]; }
    // "SoftImpact", "MediumImpact", ...
    static const char* Name(HapticPattern pattern);
    // One line: "haptics on, 3 pulses: SoftImpact 2, HeavyImpact 1".
    std::string Summary() const;

    // A device's vibration motor (a phone's browser page has one): each pulse played while
    // haptics are on is also given to it. None by default.
    using Motor = std::function<void(HapticPattern)>;
    void SetMotor(Motor motor) { motor_ = std::move(motor); }
    // The motor's pulse for a pattern as on and off times in milliseconds, on first: short
    // taps for impacts and selections, a double for success, a long-short-long for failure.
    static std::vector<int> VibrationOf(HapticPattern pattern);

    // Installs a Haptics into the platform (keeping the switch's state) and returns it.
    static Haptics& Install(Platform& platform);
    // Plays a pulse through the platform's haptics when it is this backend; otherwise nothing.
    static void Play(Platform& platform, HapticPattern pattern, double time = 0.0);

private:
    std::vector<Pulse> pulses_;
    std::array<int, kHapticPatternCount> counts_{};
    Motor motor_;
};

}  // namespace engine
