/*
 * Plays sounds through OpenAL: clips become AL buffers, and voices are AL sources that play them,
 * scaled by a mixer group and by the master group. Callers hold plain source ids and pass them
 * back for each change, and an id that is no longer held is ignored. Without a context no voice is
 * ever added, so playback calls fall through without touching OpenAL. The device name and silent
 * switch are process-wide and read only during construction, so they must be set before a runtime
 * makes its system. A per-frame update frees one-shot voices once they finish.
 */
#include "engine/audio/AudioSystem.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <mutex>
#include <utility>

#include "engine/audio/ListenerVolume.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// An empty optional asks for the default device and lets the constructor probe for hardware first;
// a set name skips that probe.
std::optional<std::string>& DeviceName() {
    static std::optional<std::string> name;
    return name;
}

bool& Silent() {
    static bool silent = false;
    return silent;
}
}  // namespace

void AudioSystem::SetDeviceName(std::optional<std::string> name) {
    DeviceName() = std::move(name);
}

// Returns the previous setting, so a caller can put it back afterwards.
bool AudioSystem::SetSilent(bool silent) {
    return std::exchange(Silent(), silent);
}

namespace {
// True when the machine plainly has nowhere to play sound: no sound card and no sound server.
// Opening a device there makes the audio libraries print a screenful of their own errors, so
// the game says it once itself instead.
bool NoSoundOutput() {
#ifdef __EMSCRIPTEN__
    return false;  // a browser page always has the browser's audio output
#else
    if (std::getenv("ALSOFT_DRIVERS")) return false;  // the user (or a test) chose a driver
    if (std::getenv("PULSE_SERVER")) return false;
    // A PulseAudio socket in the user's runtime directory counts as output even where no sound
    // card is listed.
    if (const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR")) {
        if (std::filesystem::exists(std::filesystem::path(runtimeDir) / "pulse" / "native"))
            return false;
    }
    // ALSA's card list decides last: a list that cannot be opened, an empty first line or one
    // saying "no soundcards" all mean no output.
    std::ifstream cards("/proc/asound/cards");
    if (!cards) return true;
    std::string first;
    std::getline(cards, first);
    return first.find("no soundcards") != std::string::npos || first.empty();
#endif
}
}  // namespace

AudioSystem::AudioSystem(Runtime& runtime) : runtime_(runtime) {
    const auto& name = DeviceName();
    // OpenAL's own error lines would repeat what the one line below says.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    const bool silent = Silent();
    // Silence wins even over a named device.
    if (silent || (!name && NoSoundOutput())) {
        device_ = nullptr;
    } else {
        device_ = alcOpenDevice(name ? name->c_str() : nullptr);
    }
    if (device_) {
        context_ = alcCreateContext(device_, nullptr);
        // Either failure undoes both steps, so afterwards a non-null context_ implies an open
        // device, and the other methods need to test context_ alone.
        if (!context_ || !alcMakeContextCurrent(context_)) {
            if (context_) alcDestroyContext(context_);
            context_ = nullptr;
            alcCloseDevice(device_);
            device_ = nullptr;
        }
    }
    // Said once a process: a balance or soak run makes a runtime per level, and the machine's
    // lack of a sound device is news only the first time.
    static bool toldNoDevice = false;
    if (!context_ && !silent && !toldNoDevice) {
        toldNoDevice = true;
        Log::Warning("audio: no output device; the game runs without sound");
    }
    if (context_) alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);

    // Master must stay first, since ApplyLevels takes it from groups_[0].
    for (const char* g : {"Master", "SFX", "Music"})
        groups_.push_back(std::make_unique<OpenAlMixerGroup>(g, [this] { GroupsChanged(); }));

    Platform& platform = runtime_.GetPlatform();
    platform.SetVolume(std::make_unique<ListenerVolume>(HasDevice(), platform.Volume().Get()));
    runtime_.AddSystem(FrameSlot::FrameUpdate, [this] { Update(); });
}

AudioSystem::~AudioSystem() {
    // The platform outlives its services: hand the volume back to a plain holder.
    const float volume = runtime_.GetPlatform().Volume().Get();
    // The level is read before this swap, because SetVolume replaces the holder it came from.
    runtime_.GetPlatform().SetVolume(std::make_unique<MasterVolume>());
    runtime_.GetPlatform().Volume().Set(volume);
    if (context_) {
        // AL calls act on the current context, which another runtime's system may have changed.
        // Sources go before buffers, as OpenAL refuses to delete a buffer still attached to a
        // source.
        alcMakeContextCurrent(context_);
        for (const Voice& v : voices_) {
            alSourceStop(v.source);
            alDeleteSources(1, &v.source);
        }
        for (const auto& [clip, buffer] : buffers_)
            alDeleteBuffers(1, &buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
}

std::shared_ptr<const SoundClip> AudioSystem::Clip(const std::string& name) {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    auto recipe = SoundClip::BuiltinRecipe(name);
    if (!recipe) {
        // An unknown name gives null on every call but is logged only once per system.
        if (std::find(warnedClips_.begin(), warnedClips_.end(), name) == warnedClips_.end()) {
            warnedClips_.push_back(name);
            Log::Warning("audio: no clip named '" + name + "'");
        }
        return nullptr;
    }
    // A built-in clip is the same samples in every runtime of the process: synthesised once
    // and shared (a balance report makes a runtime per run).
    static std::mutex madeMutex;
    static std::map<std::string, std::shared_ptr<const SoundClip>, std::less<>> made;
    std::shared_ptr<const SoundClip> clip;
    {
        // Held through the synthesis, so two runtimes asking for the same new clip cannot both
        // make it.
        std::lock_guard lock(madeMutex);
        auto& slot = made[name];
        if (!slot) slot = std::make_shared<const SoundClip>(SoundClip::Synthesize(name, *recipe));
        clip = slot;
    }
    clips_[name] = clip;
    return clip;
}

void AudioSystem::AddClip(std::shared_ptr<const SoundClip> clip) {
    if (!clip) return;
    auto& slot = clips_[clip->name];
    // Keeping the old clip alive also keeps its address from being reused, which matters because
    // buffers_ is keyed by clip address.
    if (slot) retired_.push_back(slot);  // voices may still play its buffer
    slot = std::move(clip);
}

OpenAlMixerGroup* AudioSystem::Group(const std::string& name) {
    for (auto& g : groups_)
        if (g->Name() == name) return g.get();
    return nullptr;
}

AudioSystem::Voice* AudioSystem::FindVoice(unsigned source) {
    for (Voice& v : voices_)
        if (v.source == source) return &v;
    return nullptr;
}
const AudioSystem::Voice* AudioSystem::FindVoice(unsigned source) const {
    for (const Voice& v : voices_)
        if (v.source == source) return &v;
    return nullptr;
}

// Returns 0 when no voice can be had. A null group means SFX, and the new voice sits at the
// listener until it is given a position.
unsigned AudioSystem::AcquireVoice(OpenAlMixerGroup* group) {
    if (!context_) return 0;
    // Clears any earlier error, so the check below reports on alGenSources alone.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR || source == 0) return 0;  // out of sources: stay silent
    voices_.push_back(Voice{source, group ? group : Group("SFX"), 1.0f, 1.0f, false});
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    ApplyLevels(voices_.back());
    return source;
}

void AudioSystem::ReleaseVoice(unsigned voice) {
    auto it = std::find_if(voices_.begin(), voices_.end(),
                           [voice](const Voice& v) { return v.source == voice; });
    if (it == voices_.end()) return;
    alSourceStop(it->source);
    alDeleteSources(1, &it->source);
    // Erasing shifts the later voices, so Voice pointers from FindVoice must not be kept across a
    // release.
    voices_.erase(it);
    if (music_ == voice) music_ = 0;
}

unsigned AudioSystem::BufferOf(const SoundClip& clip) {
    auto it = buffers_.find(&clip);
    if (it != buffers_.end()) return it->second;
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    // Mono matters here: OpenAL positions only single-channel buffers in space.
    alBufferData(buffer, AL_FORMAT_MONO16, clip.samples.data(),
                 static_cast<ALsizei>(clip.samples.size() * sizeof(int16_t)),
                 SoundClip::kSampleRate);
    buffers_[&clip] = buffer;
    return buffer;
}

void AudioSystem::ApplyLevels(const Voice& v) const {
    if (!context_) return;
    const OpenAlMixerGroup* master = groups_[0].get();
    const float groupGain = v.group ? v.group->Volume() : 1.0f;
    const float groupPitch = v.group ? v.group->Pitch() : 1.0f;
    // The factors multiply: a voice at 0.5 in a group at 0.8 under a master at 0.5 plays at 0.2.
    // Pitch is floored just above zero because OpenAL rejects a pitch of 0.
    alSourcef(v.source, AL_GAIN, std::max(0.0f, v.gain * groupGain * master->Volume()));
    alSourcef(v.source, AL_PITCH, std::max(0.01f, v.pitch * groupPitch * master->Pitch()));
}

void AudioSystem::GroupsChanged() {
    for (const Voice& v : voices_)
        ApplyLevels(v);
}

void AudioSystem::Configure(unsigned voice, const SoundClip* clip, float gain, float pitch,
                            bool loop) {
    Voice* v = FindVoice(voice);
    if (!v) return;
    // Stopped first, since OpenAL does not let the buffer of a playing source be changed. A null
    // clip detaches the buffer.
    alSourceStop(v->source);
    alSourcei(v->source, AL_BUFFER, clip ? static_cast<ALint>(BufferOf(*clip)) : 0);
    alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    v->gain = gain;
    v->pitch = pitch;
    ApplyLevels(*v);
}

void AudioSystem::SetVoiceLevels(unsigned voice, float gain, float pitch) {
    Voice* v = FindVoice(voice);
    if (!v) return;
    v->gain = gain;
    v->pitch = pitch;
    ApplyLevels(*v);
}

void AudioSystem::SetVoicePosition(unsigned voice, const Vec3* worldPosition) {
    if (!FindVoice(voice)) return;
    // With no position the source is placed relative to the listener at the origin, so it is heard
    // without direction or falloff.
    alSourcei(voice, AL_SOURCE_RELATIVE, worldPosition ? AL_FALSE : AL_TRUE);
    const Vec3 p = worldPosition ? *worldPosition : Vec3(0.0f);
    alSource3f(voice, AL_POSITION, -p.x, p.y, p.z);  // mirrored like the listener
}

void AudioSystem::Start(unsigned voice) {
    if (FindVoice(voice)) alSourcePlay(voice);
}

void AudioSystem::Stop(unsigned voice) {
    if (FindVoice(voice)) alSourceStop(voice);
}

bool AudioSystem::IsPlaying(unsigned voice) const {
    if (!FindVoice(voice)) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

unsigned AudioSystem::PlayOneShot(const SoundClip& clip, float volume, OpenAlMixerGroup* group,
                                  const Vec3* position) {
    const unsigned voice = AcquireVoice(group);
    if (!voice) return 0;
    // Marks the voice for Update to release, after which the returned id is no longer valid.
    FindVoice(voice)->oneShot = true;
    Configure(voice, &clip, volume, 1.0f, false);
    SetVoicePosition(voice, position);
    Start(voice);
    return voice;
}

void AudioSystem::PlayMusic(const std::string& clipName, float volume) {
    auto clip = Clip(clipName);
    // An unknown clip leaves the current music playing. Otherwise the one music voice is reused,
    // so a new track replaces the old.
    if (!clip) return;
    if (!music_) music_ = AcquireVoice(Group("Music"));
    if (!music_) return;
    Configure(music_, clip.get(), volume, 1.0f, true);
    Start(music_);
}

void AudioSystem::StopMusic() {
    if (music_) ReleaseVoice(music_);
    music_ = 0;
}

void AudioSystem::SetListenerPose(const Vec3& position, const Quat& rotation) {
    if (!context_) return;
    const Vec3 forward = rotation * Vec3(0, 0, 1), up = rotation * Vec3(0, 1, 0);
    // OpenAL is right-handed with -z ahead; the runtime looks down +z, so mirror x.
    alListener3f(AL_POSITION, -position.x, position.y, position.z);
    // Unrotated, this gives ahead (0, 0, 1) and up (0, 1, 0), for which OpenAL's right is -x. A
    // sound at world x = 3 is sent as -3 and so is heard on the right.
    const ALfloat orientation[6] = {-forward.x, forward.y, forward.z, -up.x, up.y, up.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

void AudioSystem::Update() {
    if (!context_) return;
    for (size_t i = 0; i < voices_.size();) {
        if (voices_[i].oneShot && !IsPlaying(voices_[i].source)) {
            // The index stays put because the erase moves the next voice into this slot: releasing
            // voice 1 of 0, 1, 2 puts voice 2 at index 1.
            ReleaseVoice(voices_[i].source);
        } else {
            ++i;
        }
    }
}

}  // namespace engine
