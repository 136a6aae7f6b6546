#pragma once
// CommonAudio: the scene's shared player of short interface and feedback sounds (success,
// fail, positive feedback, chat sounds), reached through static operations so any code can play
// one without holding a reference. All sounds go through the one audio source of its object
// (its mixer group set in the scene), or, for the positional form, a temporary source at a point.
// Last wins: each scene's instance replaces the previous one. When it first starts it moves its
// parent under the main camera, so the sound moves with the camera.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class SoundSource;
}

namespace game {

class CommonAudio : public engine::Component {
public:
    // Clips are clip names of the audio service ("success", "fail", ...); "" is no clip.
    std::vector<std::string> failSound;
    std::string successSound;
    std::string chatBoxSound;
    std::string chatBubbleSound;
    std::string chatOptionClickSound;
    std::vector<std::string> crySound;   // kept for the scenes; no operation plays them
    std::vector<std::string> footSteps;  // kept for the scenes; no operation plays them
    std::string positiveSound;
    engine::Ref<engine::SoundSource> audioSource;

    static CommonAudio* _Instance;

    // One sound the shared player played (for run reports and checks).
    struct Played {
        std::string clip;
        float volume = 1.0f;
        double time = 0.0;  // the runtime's scaled clock
    };
    // Told of every sound played; an empty observer means none. Whoever listens (a run report,
    // a check) keeps what it needs, so nothing here grows with the sounds of the process.
    static std::function<void(const Played&)> SoundObserver;

    static bool IsActive();
    // Plays `clip` once on the shared source at `volume`, over earlier sounds; nothing for "".
    static void PlaySound(const std::string& clip, float volume);
    // Plays `clip` once as a positional sound at `position`.
    static void PlaySound(const std::string& clip, const engine::Vec3& position);
    // Makes `clip` the shared source's clip and starts it, replacing what it played.
    static engine::SoundSource* PlayOnAudioSource(const std::string& clip);
    static void PlaySuccess();
    static void PlayFail();
    static void PlayPositiveSound();
    static void PlayChatBox();
    static void PlayChatBubble();
    static void PlayChatClick();

    void OnCreate() override;
    void OnStart() override;
    void OnDestroyed() override;

private:
    static void Record(const std::string& clip, float volume);
};

}  // namespace game
