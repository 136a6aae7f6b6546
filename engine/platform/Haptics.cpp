/*
 * Records haptic pulses, forwards them to an optional motor, and turns the totals into one line of
 * text. A pulse played through the platform reaches the recorder only if Install has put this
 * backend there; with another backend it is dropped. The switch is checked once, before anything
 * is counted, so the counts, the list and the motor all see the same pulses.
 */
#include "engine/platform/Haptics.h"

#include <memory>

#include "engine/platform/Platform.h"

namespace engine {

// A long session would otherwise grow the list without bound; counts stay exact.
constexpr size_t kKeptPulses = 4096;

void Haptics::Play(HapticPattern pattern, double time) {
    if (!Enabled()) return;
    // The enum value is the array index, so a new pattern also needs kHapticPatternCount raised.
    counts_[static_cast<int>(pattern)]++;
    // Drops the oldest entry: after 4097 pulses the list holds 4096 while the counts add up to
    // 4097.
    if (pulses_.size() >= kKeptPulses) pulses_.erase(pulses_.begin());
    pulses_.push_back(Pulse{pattern, time});
    if (motor_) motor_(pattern);
}

std::vector<int> Haptics::VibrationOf(HapticPattern pattern) {
    switch (pattern) {
        case HapticPattern::SoftImpact:
            return {10};
        case HapticPattern::MediumImpact:
            return {20};
        case HapticPattern::HeavyImpact:
            return {35};
        case HapticPattern::RigidImpact:
            return {15};
        case HapticPattern::Selection:
            return {5};
        case HapticPattern::Success:
            return {15, 60, 25};
        case HapticPattern::Failure:
            return {40, 50, 40, 50, 40};
    }
    return {};
}

const char* Haptics::Name(HapticPattern pattern) {
    switch (pattern) {
        case HapticPattern::SoftImpact:
            return "SoftImpact";
        case HapticPattern::MediumImpact:
            return "MediumImpact";
        case HapticPattern::HeavyImpact:
            return "HeavyImpact";
        case HapticPattern::RigidImpact:
            return "RigidImpact";
        case HapticPattern::Selection:
            return "Selection";
        case HapticPattern::Success:
            return "Success";
        case HapticPattern::Failure:
            return "Failure";
    }
    return "?";
}

// Totals come from the counts, not the capped list, and pulses played before haptics were switched
// off still show.
std::string Haptics::Summary() const {
    int total = 0;
    std::string parts;
    for (int i = 0; i < kHapticPatternCount; ++i) {
        if (!counts_[i]) continue;
        total += counts_[i];
        if (!parts.empty()) parts += ", ";
        parts +=
            std::string(Name(static_cast<HapticPattern>(i))) + " " + std::to_string(counts_[i]);
    }
    std::string s = std::string("haptics ") + (Enabled() ? "on" : "off") + ", " +
                    std::to_string(total) + (total == 1 ? " pulse" : " pulses");
    return parts.empty() ? s : s + ": " + parts;
}

Haptics& Haptics::Install(Platform& platform) {
    // A second call returns the backend already there, so its counts and motor survive.
    if (auto* existing = dynamic_cast<Haptics*>(&platform.Haptics())) return *existing;
    auto made = std::make_unique<Haptics>();
    // The switch must be copied before SetHaptics, which destroys the old backend.
    made->SetEnabled(platform.Haptics().Enabled());
    // Taken before the move empties `made`; the object itself stays put, so the reference holds
    // until the platform's haptics are replaced.
    Haptics& ref = *made;
    platform.SetHaptics(std::move(made));
    return ref;
}

void Haptics::Play(Platform& platform, HapticPattern pattern, double time) {
    if (auto* h = dynamic_cast<Haptics*>(&platform.Haptics())) h->Play(pattern, time);
}

}  // namespace engine
