/*
 * Keeps the master volume finite and non-negative, with NaN and infinity becoming 0, and forwards
 * it to OpenAL when there is a device.
 */
#include "engine/audio/ListenerVolume.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

namespace engine {

ListenerVolume::ListenerVolume(bool hasDevice, float initial) : hasDevice_(hasDevice), volume_(0) {
    Set(initial);
}

void ListenerVolume::Set(float volume) {
    volume_ = std::isfinite(volume) ? std::max(volume, 0.0f) : 0.0f;
    if (hasDevice_) alListenerf(AL_GAIN, volume_);
}

}  // namespace engine
