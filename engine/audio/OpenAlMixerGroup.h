#pragma once
// A mixer group on OpenAL: exposed "Pitch" and "Volume" scale the pitch and gain of every
// source routed to the group (OpenAL has no buses, so the group re-applies them to its
// sources). Unknown parameters cannot be read or set.
#include <functional>
#include <map>
#include <string>

#include "engine/audio/MixerGroup.h"

namespace engine {

class OpenAlMixerGroup final : public MixerGroup {
public:
    OpenAlMixerGroup(std::string name, std::function<void()> changed);
    const std::string& Name() const override { return name_; }
    bool GetFloat(const std::string& parameter, float& out) const override;
    bool SetFloat(const std::string& parameter, float value) override;

    float Pitch() const { return parameters_.at("Pitch"); }
    float Volume() const { return parameters_.at("Volume"); }

private:
    std::string name_;
    std::map<std::string, float> parameters_{{"Pitch", 1.0f}, {"Volume", 1.0f}};
    std::function<void()> changed_;
};

}  // namespace engine
