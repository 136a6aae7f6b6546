/*
 * Plays the shared sounds by routing static calls to the one live instance and looking up its
 * source again on each call, so a missing instance or source drops the sound quietly. The named
 * sounds check IsActive before reading a clip from the instance, then go through PlaySound, which
 * plays first and reports to SoundObserver after. OnCreate must have run before the shared source
 * can be heard; the positional form needs no instance.
 */
#include "game/flow/CommonAudio.h"

#include "engine/audio/SoundSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "framework/RunState.h"

namespace game {

CommonAudio* CommonAudio::_Instance = nullptr;

namespace {
using OrvGameBase::RunState;
// Nothing reads this array; it exists so that its initialiser makes the Owns call during static
// initialisation.
[[maybe_unused]] const bool kRunState[] = {
    RunState::Owns("CommonAudio::_Instance", CommonAudio::_Instance, nullptr),
};
}  // namespace
std::function<void(const CommonAudio::Played&)> CommonAudio::SoundObserver;

bool CommonAudio::IsActive() {
    // An instance already marked destroyed counts as inactive, even while the pointer is still
    // set.
    return _Instance && !_Instance->IsDestroyed();
}

void CommonAudio::Record(const std::string& clip, float volume) {
    if (!SoundObserver) return;
    SoundObserver({clip, volume, engine::Runtime::Active().GetTime().time});
}

void CommonAudio::PlaySound(const std::string& clip, float volume) {
    if (clip.empty() || !IsActive()) return;
    engine::SoundSource* source = _Instance->audioSource.Alive();
    if (!source) return;
    source->PlayOneShot(clip, volume);
    Record(clip, volume);
}

void CommonAudio::PlaySound(const std::string& clip, const engine::Vec3& position) {
    if (clip.empty()) return;
    engine::SoundSource::PlayClipAtPoint(engine::Runtime::Active(), clip, position);
    Record(clip, 1.0f);
}

engine::SoundSource* CommonAudio::PlayOnAudioSource(const std::string& clip) {
    if (!IsActive()) return nullptr;
    engine::SoundSource* source = _Instance->audioSource.Alive();
    if (!source) return nullptr;
    source->SetClipAndPlay(clip);
    // No volume is passed in here, so the source's own setting is reported.
    Record(clip, source->volume);
    return source;
}

void CommonAudio::PlaySuccess() {
    if (IsActive()) PlaySound(_Instance->successSound, 0.9f);
}

void CommonAudio::PlayFail() {
    if (!IsActive()) return;
    const auto& clips = _Instance->failSound;
    // A scene without fail clips plays nothing rather than picking from an empty list.
    if (clips.empty()) return;
    // The result is used directly as an index, so the upper bound must be exclusive: three clips
    // give 0, 1 or 2.
    const int i = engine::Runtime::Active().GetRandom().Range(0, static_cast<int>(clips.size()));
    PlaySound(clips[static_cast<size_t>(i)], 1.0f);
}

void CommonAudio::PlayPositiveSound() {
    if (IsActive()) PlaySound(_Instance->positiveSound, 0.4f);
}

void CommonAudio::PlayChatBox() {
    if (IsActive()) PlaySound(_Instance->chatBoxSound, 1.0f);
}

void CommonAudio::PlayChatBubble() {
    if (IsActive()) PlaySound(_Instance->chatBubbleSound, 1.0f);
}

void CommonAudio::PlayChatClick() {
    if (IsActive()) PlaySound(_Instance->chatOptionClickSound, 1.0f);
}

void CommonAudio::OnCreate() {
    if (IsActive() && _Instance != this) GetRuntime().Destroy(_Instance);
    _Instance = this;
    engine::SoundSource* source = GetComponent<engine::SoundSource>();
    if (!source) {
        // Without a source of its own every sound would be lost; one on the effects group
        // stands in, and the scene is told.
        engine::Log::Warning("CommonAudio on '" + Owner()->Name() +
                             "': no SoundSource on its object; one on \"SFX\" was added");
        source = Owner()->AddComponent<engine::SoundSource>();
    }
    // This replaces any source the scene assigned to the field.
    audioSource = engine::Ref<engine::SoundSource>(source);
}

void CommonAudio::OnStart() {
    engine::Camera* camera = engine::Camera::Main(GetRuntime());
    if (!camera) return;
    engine::SceneObject* follower = Owner()->Parent() ? Owner()->Parent() : Owner();
    engine::SceneObject* cameraObject = camera->Owner();
    // A rig that holds the camera itself cannot go under it.
    if (follower == cameraObject || cameraObject->IsDescendantOf(follower)) return;
    follower->SetParent(cameraObject);
}

void CommonAudio::OnDestroyed() {
    // A replaced instance may be torn down after its successor took over; the comparison keeps it
    // from clearing the new pointer.
    if (_Instance == this) _Instance = nullptr;
}

}  // namespace game
