#pragma once
// Feedback on the run's events, so every one of them is seen, felt and heard: a sparkle and a
// blip when a piece or a mask joins (the column for masks: confetti), a burst of sparks on the
// mask hit, a camera shake, a short flash and a hit sound when pieces are knocked off (a meeting
// that knocks many off at once also whooshes, as a mask hops ahead), a puff when a mask falls away
// from the column (a puff and a whoosh when one is flung ahead to be collected again), goo dripping
// from a mask for as long as it melts and a splash of goo when it melted away. Listens to the bus
// and to the runtime's MeltSignal; particles are bursts made for the occasion and destroyed when
// they are over, sounds go through CommonAudio. One instance per level (the camera rig carries it).
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TimedTask.h"
#include "framework/ScriptBase.h"

namespace engine {
class SceneObject;
}

namespace game {

class MaskAnimator;

class EventFeedback : public OrvGameBase::ScriptBase {
public:
    // The runner's mask; found by the "Player" tag when first started, if not set.
    engine::Ref<engine::SceneObject> runner;
    // Where knock-off sparks start, from the mask's origin.
    engine::Vec3 maskOffset{0.0f, 0.3f, 0.0f};
    // Pick-up bursts start this far from the piece: above it and towards the camera behind, so
    // the mask that just took the piece does not hide them.
    engine::Vec3 pickupLift{0.0f, 0.8f, -0.8f};
    // A mask falling away puffs this far from it: up at the height of the column's faces and
    // towards the camera, so the masks in front and their level labels do not hide it.
    engine::Vec3 fallLift{0.0f, 1.0f, -0.6f};

    std::string pickupPreset = "sparkles";
    std::string joinPreset = "confetti";
    std::string knockOffPreset = "hit";
    std::string fallPreset = "puff";
    std::string meltPreset = "goo";
    // A mask flung ahead (a cutter that does not drop it) kicks up this burst where it takes
    // off, with the whoosh of `hopSound`.
    std::string hopPreset = "puff";
    // Drips while a mask melts: one small burst of `dripPreset` every `dripInterval` seconds
    // (give or take a quarter, so a melting column does not drip in step), from the mask's
    // face at `dripOffset` (up and towards the camera behind, so the dark goo runs down over
    // the light face and the body instead of vanishing into the puddle); no more than
    // `maxDripsPerFrame` new drips in one frame over all masks.
    engine::Vec3 dripOffset{0.0f, 1.3f, -0.3f};
    std::string dripPreset = "goo";
    float dripInterval = 0.3f;
    int maxDripsPerFrame = 3;

    std::string pickupSound = "pickup";
    std::string knockOffSound = "hit";
    std::string hopSound = "whoosh";
    std::string fallSound = "whoosh";
    std::string dripSound = "drip";
    float pickupVolume = 0.45f;
    float knockOffVolume = 0.7f;
    float hopVolume = 0.5f;
    float fallVolume = 0.3f;
    float dripVolume = 0.2f;
    float dripSoundInterval = 0.45f;  // seconds at least between two drip sounds

    float shakeAmplitude = 0.12f;  // world units
    float shakeSeconds = 0.3f;
    engine::Rgba flashColor{1.0f, 0.3f, 0.15f, 0.35f};
    float flashSeconds = 0.15f;

    // Bus handlers; the argument is the collectable (or carrier) concerned where there is one.
    void Joined(const engine::Arg& o);
    void KnockedOff(const engine::Arg& o);
    void FellAway(const engine::Arg& o);
    // MeltSignal handler: follows `mask` with drips until its melt ends or it goes away.
    void MeltBegan(MaskAnimator& mask);

    // Plays `preset` once at `position` in a burst of its own; null when the preset is "".
    engine::SceneObject* Burst(const std::string& preset, const engine::Vec3& position);

    void OnEnabled() override;
    void OnDisabled() override;
    void OnStart() override;

private:
    engine::Vec3 RunnerMask() const;
    // The mask a knock-off hit: the one numbered by the trigger that raised it, if any.
    engine::Vec3 KnockedMask() const;
    // Plays `clip` at most once per frame (pieces collected together blip once), with the
    // volume kept between 0 and 1, so neither a pile-up nor a mistyped template clips the mix.
    void Play(const std::string& clip, float volume);
    engine::TimedTask Drips(engine::Ref<MaskAnimator> mask);
    // One drip from `mask`, unless this frame already had its share.
    void Drip(const MaskAnimator& mask);
    std::vector<std::pair<std::string, long>> playedFrames_;  // clip, frame it last played
    long knockOffFrame_ = -1;                                 // frame of the last knock-off seen
    int knockOffsThisFrame_ = 0;
    int meltListener_ = 0;  // MeltSignal listener id; 0 = not listening
    // Masks followed with drips, each with its task.
    std::vector<std::pair<engine::Ref<MaskAnimator>, engine::TaskHandle>> dripping_;
    long dripFrame_ = -1;
    int dripsThisFrame_ = 0;
    double lastDripSound_ = -1e9;  // scaled clock
};

}  // namespace game
