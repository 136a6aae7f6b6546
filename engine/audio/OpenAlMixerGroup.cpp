#include "engine/audio/OpenAlMixerGroup.h"

#include <algorithm>
#include <cmath>

namespace engine {

OpenAlMixerGroup::OpenAlMixerGroup(std::string name, std::function<void()> changed)
    : name_(std::move(name)), changed_(std::move(changed)) {}

bool OpenAlMixerGroup::GetFloat(const std::string& parameter, float& out) const {
    auto it = parameters_.find(parameter);
    if (it == parameters_.end()) return false;
    out = it->second;
    return true;
}

bool OpenAlMixerGroup::SetFloat(const std::string& parameter, float value) {
    auto it = parameters_.find(parameter);
    if (it == parameters_.end() || !std::isfinite(value)) return false;
    // OpenAL refuses a pitch of 0 or less; time control drives pitch toward 0 in slow motion,
    // so the lowest pitch is held at a small positive value instead.
    if (parameter == "Pitch") value = std::max(value, 0.01f);
    if (parameter == "Volume") value = std::max(value, 0.0f);
    it->second = value;
    if (changed_) changed_();
    return true;
}

}  // namespace engine
