/*
 * Binds SoundSource's settings and three of its methods to string names in the type registry;
 * repeated calls do nothing.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/SoundSource.h"
#include "engine/core/Reflection.h"

namespace engine {

void RegisterAudioTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry::Get()
        .Register<SoundSource>("SoundSource")
        .Field("clip", &SoundSource::clip)
        .Field("mixerGroup", &SoundSource::mixerGroup)
        .Field("volume", &SoundSource::volume)
        .Field("pitch", &SoundSource::pitch)
        .Field("loop", &SoundSource::loop)
        .Field("playOnStart", &SoundSource::playOnStart)
        .Field("spatial", &SoundSource::spatial)
        .Method("Play", &SoundSource::Play)
        .Method("Stop", &SoundSource::Stop)
        .Method("PlayOneShot", &SoundSource::PlayOneShotNamed);
}

}  // namespace engine
