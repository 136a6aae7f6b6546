#pragma once
// The runtime's audio service on OpenAL Soft: the device and context, the listener gain as the
// platform's master volume, the synthesised clips, the mixer groups ("Master", "SFX", "Music")
// and the voices (OpenAL sources) that sources and one-shots play on. With no device it logs
// one line and then accepts every call without sound.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/OpenAlMixerGroup.h"
#include "engine/audio/SoundClip.h"
#include "engine/runtime/Runtime.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace engine {

class AudioSystem final : public RuntimeService {
public:
    explicit AudioSystem(Runtime& runtime);
    ~AudioSystem() override;

    // The output device the next AudioSystem opens (empty: the default). A process-wide
    // choice, like the sound card; a name no device has gives the silent mode (tests).
    static void SetDeviceName(std::optional<std::string> name);
    // Whether the next AudioSystem opens no device at all and runs silent without saying so:
    // for runs played many times faster than real time (the balance report), where nothing
    // could be heard and opening, mixing and closing a device per runtime costs more than
    // the frames. Returns the choice it replaced, for the caller to put back.
    static bool SetSilent(bool silent);

    bool HasDevice() const { return context_ != nullptr; }

    // A built-in clip by name, synthesised on first use; null (logged once) for unknown names.
    std::shared_ptr<const SoundClip> Clip(const std::string& name);
    // Adds or replaces a clip made elsewhere.
    void AddClip(std::shared_ptr<const SoundClip> clip);

    // "Master", "SFX" or "Music"; null for any other name.
    OpenAlMixerGroup* Group(const std::string& name);

    // ---- voices: OpenAL sources; 0 means none (no device, or out of sources) ----
    unsigned AcquireVoice(OpenAlMixerGroup* group);
    void ReleaseVoice(unsigned voice);
    // Sets what the voice plays and its own gain and pitch (the group's are multiplied in).
    void Configure(unsigned voice, const SoundClip* clip, float gain, float pitch, bool loop);
    void SetVoiceLevels(unsigned voice, float gain, float pitch);
    void SetVoicePosition(unsigned voice, const Vec3* worldPosition);  // null: follows the listener
    void Start(unsigned voice);
    void Stop(unsigned voice);
    bool IsPlaying(unsigned voice) const;

    // A sound played once on a voice of its own, reclaimed when it ends; overlapping calls
    // overlap. `position` makes it a positional sound at that world point.
    unsigned PlayOneShot(const SoundClip& clip, float volume, OpenAlMixerGroup* group,
                         const Vec3* position = nullptr);

    // Music: one looping voice on the "Music" group; a new clip replaces the old one.
    void PlayMusic(const std::string& clipName, float volume = 1.0f);
    void StopMusic();
    unsigned MusicVoice() const { return music_; }

    void SetListenerPose(const Vec3& position, const Quat& rotation);

    // Reclaims finished one-shots (the frame system calls it once per frame).
    void Update();

private:
    struct Voice {
        unsigned source = 0;
        OpenAlMixerGroup* group = nullptr;
        float gain = 1.0f, pitch = 1.0f;
        bool oneShot = false;
    };
    Voice* FindVoice(unsigned source);
    const Voice* FindVoice(unsigned source) const;
    void ApplyLevels(const Voice& v) const;
    void GroupsChanged();
    unsigned BufferOf(const SoundClip& clip);

    Runtime& runtime_;
    ALCdevice_struct* device_ = nullptr;
    ALCcontext_struct* context_ = nullptr;
    std::map<std::string, std::shared_ptr<const SoundClip>> clips_;
    std::map<const SoundClip*, unsigned> buffers_;
    std::vector<std::shared_ptr<const SoundClip>> retired_;  // replaced clips whose buffers live
    std::vector<std::string> warnedClips_;
    std::vector<std::unique_ptr<OpenAlMixerGroup>> groups_;
    std::vector<Voice> voices_;
    unsigned music_ = 0;
};

}  // namespace engine
