#pragma once
// The master volume backed by the OpenAL listener gain: 0 mutes every source at once.
// Installed into the platform by the AudioSystem when audio starts.
#include "engine/platform/MasterVolume.h"

namespace engine {

class ListenerVolume final : public MasterVolume {
public:
    ListenerVolume(bool hasDevice, float initial);
    float Get() const override { return volume_; }
    void Set(float volume) override;

private:
    bool hasDevice_;
    float volume_;
};

}  // namespace engine
