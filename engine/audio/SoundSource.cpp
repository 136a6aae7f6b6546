/*
 * Plays an object's sounds by driving voices that belong to the AudioSystem. One main voice is
 * taken at the first play that finds its clip, kept through stops and disabling, and given back on
 * destruction. One-shots get voices of their own, so they overlap the main one. Voice 0 means
 * none, and calls on the main voice skip it.
 */
#include "engine/audio/SoundSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/runtime/Runtime.h"

namespace engine {

AudioSystem& SoundSource::Audio() const {
    return GetRuntime().Service<AudioSystem>();
}

bool SoundSource::EnsureVoice() {
    AudioSystem& audio = Audio();
    // The group is read only when a voice is taken, so a later change of mixerGroup reaches new
    // one-shots but not a main voice already held.
    if (!voice_) voice_ = audio.AcquireVoice(audio.Group(mixerGroup));
    return voice_ != 0;
}

void SoundSource::OnStart() {
    if (playOnStart) Play();
}

void SoundSource::OnFrame() {
    if (voice_ && spatial && Owner()) {
        const Vec3 p = Owner()->Position();
        Audio().SetVoicePosition(voice_, &p);
    }
}

void SoundSource::OnDisabled() {
    if (voice_) Audio().Stop(voice_);
}

void SoundSource::OnDestroyed() {
    if (!voice_) return;
    // FindService can come back null, unlike the reference from Audio(), so destruction copes with
    // an audio service that is gone.
    if (auto* audio = GetRuntime().FindService<AudioSystem>()) audio->ReleaseVoice(voice_);
    voice_ = 0;
}

void SoundSource::Play() {
    auto c = Audio().Clip(clip);
    // The clip is checked first, so an unknown name takes no voice.
    if (!c || !EnsureVoice()) return;
    AudioSystem& audio = Audio();
    audio.Configure(voice_, c.get(), volume, pitch, loop);
    if (spatial && Owner()) {
        const Vec3 p = Owner()->Position();
        audio.SetVoicePosition(voice_, &p);
    }
    audio.Start(voice_);
}

void SoundSource::Stop() {
    if (voice_) Audio().Stop(voice_);
}

bool SoundSource::IsPlaying() const {
    return voice_ && Audio().IsPlaying(voice_);
}

void SoundSource::ApplyLevels() {
    if (voice_) Audio().SetVoiceLevels(voice_, volume, pitch);
}

void SoundSource::PlayOneShot(const std::string& clipName, float volumeScale) {
    AudioSystem& audio = Audio();
    auto c = audio.Clip(clipName);
    if (!c) return;
    Vec3 p;
    if (spatial && Owner()) p = Owner()->Position();
    const unsigned v = audio.PlayOneShot(*c, volume * volumeScale, audio.Group(mixerGroup),
                                         spatial && Owner() ? &p : nullptr);
    // AudioSystem::PlayOneShot takes no pitch, so it is set here; the gain is passed again because
    // both go together. Volume 0.5 with scale 0.5 gives 0.25.
    if (v) audio.SetVoiceLevels(v, volume * volumeScale, pitch);
}

SoundSource* SoundSource::SetClipAndPlay(const std::string& clipName) {
    clip = clipName;
    Play();
    return this;
}

void SoundSource::PlayClipAtPoint(Runtime& runtime, const std::string& clipName,
                                  const Vec3& position, float volume) {
    AudioSystem& audio = runtime.Service<AudioSystem>();
    if (auto c = audio.Clip(clipName)) audio.PlayOneShot(*c, volume, audio.Group("SFX"), &position);
}

}  // namespace engine
