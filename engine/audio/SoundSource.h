#pragma once
// An audio source on an object: a clip (by name) with volume, pitch and loop, routed to a
// mixer group; one-shots that overlap on the same source; set-clip-and-play that replaces what
// the source plays; and positional one-shots at a world point. Without an audio device every
// call is accepted and nothing sounds.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class AudioSystem;
class Runtime;

class SoundSource : public Component {
public:
    std::string clip;                // a clip name ("success", "music", ...)
    std::string mixerGroup = "SFX";  // "SFX", "Music" or "Master"
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnStart = false;
    bool spatial = false;  // true: sounds from the object's position

    void Play();
    void Stop();
    bool IsPlaying() const;
    // Plays `clipName` once at `volumeScale` × `volume`, over whatever is playing.
    void PlayOneShot(const std::string& clipName, float volumeScale = 1.0f);
    // By name from scenes and events: a one-shot of `clipName` at the source's volume.
    void PlayOneShotNamed(const std::string& clipName) { PlayOneShot(clipName); }
    // Makes `clipName` this source's clip and plays it, replacing what it played.
    SoundSource* SetClipAndPlay(const std::string& clipName);
    // Re-applies volume and pitch after they were changed.
    void ApplyLevels();
    // A temporary positional source at `position` playing `clipName` once.
    static void PlayClipAtPoint(Runtime& runtime, const std::string& clipName, const Vec3& position,
                                float volume = 1.0f);

    // The OpenAL source of the main voice (0 without a device or before the first play).
    unsigned Voice() const { return voice_; }

    void OnStart() override;
    void OnFrame() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    AudioSystem& Audio() const;
    bool EnsureVoice();

    unsigned voice_ = 0;
};

}  // namespace engine
