#include "game/mask/Collectable.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/platform/Haptics.h"
#include "engine/runtime/Runtime.h"
#include "framework/Events.h"
#include "framework/TimeControl.h"
#include "game/mask/AutoIndex.h"
#include "game/mask/JiggleController.h"
#include "game/mask/MaskAnimator.h"
#include "game/mask/MaskStateBehaviour.h"

namespace game {

using OrvGameBase::EventName;

namespace {
constexpr float kFlashSeconds = 0.3f;
constexpr const char* kCarrierTag = "Player";

bool CollectableColorIsKnown(int value) {
    return value >= static_cast<int>(CollectableColor::Undefined) &&
           value <= static_cast<int>(CollectableColor::Brown);
}
}  // namespace

void Collectable::OnCreate() {
    selfTransform = engine::Ref<engine::SceneObject>(Owner());
}

void Collectable::OnEnabled() {
    if (collectableType == CollectableType::Mask) {
        AddEvent(EventName::RemoveMaskParts, ORV_LISTENER(&Collectable::AddForce));
    }
}

void Collectable::OnStart() {
    if (selfTransform) defaultScale = selfTransform->LocalScale();
    if (meshEffect && !defaultMaterialEffect) defaultMaterialEffect = meshEffect->SharedMaterial();
    // The colour list is plain numbers in the level data, so the loader cannot check them.
    for (size_t i = 0; i < randomColor.size(); ++i) {
        if (CollectableColorIsKnown(randomColor[i])) continue;
        engine::Log::Error("Collectable on '" + Owner()->Name() +
                           "': field 'randomColor': element " + std::to_string(i) + " is " +
                           std::to_string(randomColor[i]) + ", which names no CollectableColor");
    }
}

void Collectable::SetDefaults() {
    if (selfTransform) selfTransform->SetLocalScale(defaultScale);
}

void Collectable::RemoveMeFromCollector() {
    dropSet = true;
    InvokeEvent(EventName::RemoveCollectableFromStack, engine::Arg(this));
}

void Collectable::MeshEffect() {
    if (!meshEffect) return;
    // An unnamed flash material would leave the renderer on a blank library entry.
    if (materialEffect.empty()) return;
    const auto flash = engine::Material::Shared(materialEffect);
    // The material to come back to is the one the renderer wears when a flash begins: a mask
    // recoloured since its start (a colour gate) keeps its new colour after the flash.
    if (!co.IsRunning()) {
        if (auto current = meshEffect->SharedMaterial(); current && current != flash)
            defaultMaterialEffect = std::move(current);
    }
    if (!defaultMaterialEffect) defaultMaterialEffect = meshEffect->SharedMaterial();
    meshEffect->SetSharedMaterial(flash);
    if (co.IsRunning()) StopTask(co);
    co = StartTask(Flash());
}

engine::TimedTask Collectable::Flash() {
    co_await engine::WaitSeconds(kFlashSeconds);
    RestoreFlashedMaterial();
}

void Collectable::RestoreFlashedMaterial() {
    if (meshEffect && defaultMaterialEffect) meshEffect->SetSharedMaterial(defaultMaterialEffect);
}

void Collectable::AddForce(const engine::Arg& /*o*/) {
    const auto* autoIndex = GetComponent<AutoIndex>();
    if (!autoIndex || autoIndex->selfIndex != MaskStateBehaviour::TriggerAutoIndex || locked) {
        return;
    }
    locked = true;
    if (!OrvGameBase::TimeControl::IsWorking()) {
        OrvGameBase::TimeControl::SmoothChangeThenNormalize(
            0.5f, 1.0f, OrvGameBase::TimeControl::ControlType::Immediate, true);
    }
}

bool Collectable::Accepts(engine::SceneObject& other, bool byContact) {
    collidedWith = engine::Ref<engine::SceneObject>(&other);
    if (collectableType == CollectableType::Mask) {
        // A mask joins the column at most once, and an uncollected mask cannot collect. The
        // first test comes first: masks of the column touch each other every frame, and it
        // spares them the look-ups among the other's components.
        if (isCollected) return false;
        const auto* otherCollectable = other.GetComponent<Collectable>();
        if (otherCollectable && !otherCollectable->isCollected) return false;
    } else if (byContact) {
        // A piece only sticks by contact to a mask that sways (not in its pick-up animation);
        // a carrier without a jiggle controller never sways.
        const auto* jiggle = other.GetComponent<JiggleController>();
        if (!jiggle || !jiggle->Enabled()) return false;
    }
    if (const auto* otherIndex = other.GetComponent<AutoIndex>()) {
        colliderAutoIndex = otherIndex->selfIndex;
        if (std::find(collidedWithList.begin(), collidedWithList.end(), colliderAutoIndex) !=
            collidedWithList.end()) {
            return false;
        }
        collidedWithList.push_back(colliderAutoIndex);
    }
    return true;
}

void Collectable::DrawRandomVariant() {
    engine::Random& random = GetRandom();
    if (!randomIndex.empty()) {
        index =
            randomIndex[static_cast<size_t>(random.Range(0, static_cast<int>(randomIndex.size())))];
    }
    if (!randomColor.empty()) {
        collectableColor = static_cast<CollectableColor>(randomColor[static_cast<size_t>(
            random.Range(0, static_cast<int>(randomColor.size())))]);
    }
}

void Collectable::FinishPickUp() {
    if (destroyOnCollect) {
        // The object goes at the end of the frame; until then no other carrier may take it.
        pickUpClosed_ = true;
        GetRuntime().Destroy(Owner());
    }
    if (disableOnCollect) SetEnabled(false);
}

bool Collectable::OpenForPickUp() const {
    return Enabled() && !pickUpClosed_ && !IsDestroyed();
}

void Collectable::OnTriggerEntered(engine::Collider& other) {
    if (!OpenForPickUp()) return;
    engine::SceneObject* otherObject = other.Owner();
    if (!otherObject || !otherObject->CompareTag(kCarrierTag)) return;
    if (!Accepts(*otherObject, false)) return;
    DrawRandomVariant();
    engine::Ref<engine::SceneObject> carrier(otherObject);
    InvokeEvent(EventName::AddCollactableToStack, engine::Arg(this));
    engine::Haptics::Play(GetRuntime().GetPlatform(), engine::HapticPattern::SoftImpact,
                          GetTime().unscaledTime);
    FinishPickUp();
    if (!carrier) return;
    const auto* display = carrier->GetComponent<MaskAnimator>();
    if (display && display->Enabled()) MeshEffect();
}

void Collectable::OnCollisionStarted(const engine::Collision& collision) {
    if (!OpenForPickUp()) return;
    engine::SceneObject* otherObject = collision.otherObject.Alive();
    if (!otherObject || !otherObject->CompareTag(kCarrierTag)) return;
    if (!Accepts(*otherObject, true)) return;
    DrawRandomVariant();
    InvokeEvent(EventName::AddCollactableToStack, engine::Arg(this));
    engine::Haptics::Play(GetRuntime().GetPlatform(), engine::HapticPattern::HeavyImpact,
                          GetTime().unscaledTime);
    isCollected = true;
    FinishPickUp();
    MeshEffect();
}

void Collectable::OnDisabled() {
    // The flash task stops with the component; do not leave the renderer flashed.
    if (co.IsRunning()) RestoreFlashedMaterial();
    ScriptBase::OnDisabled();
}

void Collectable::OnDestroyed() {
    if (co.IsRunning()) RestoreFlashedMaterial();
    ScriptBase::OnDestroyed();
}

}  // namespace game
