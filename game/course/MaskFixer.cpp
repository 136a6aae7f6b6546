/*
 * Handles whatever enters the gate in three steps: drop numbers seen before, fix or colour a mask,
 * then switch the decorations. Recolouring does not reach the hair, beard or eyebrows directly; it
 * fills the shared colorChanger with target, colour and type and sends it through the
 * AddCollactableToStack event. An empty colour list ends SetColor with a warning, yet the
 * decorations still change.
 */
#include "game/course/MaskFixer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Haptics.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenService.h"
#include "framework/Events.h"
#include "game/mask/AutoIndex.h"
#include "game/mask/Collectable.h"
#include "game/mask/ItemValueCounter.h"
#include "game/mask/MaterialSelector.h"

namespace game {

namespace {
constexpr float kActivationSeconds = 0.25f;
}  // namespace

void MaskFixer::OnStart() {
    collidedWithList.clear();
}

void MaskFixer::OnTriggerEntered(engine::Collider& other) {
    engine::SceneObject* object = other.Owner();
    if (!object) return;
    const auto* collectable = object->GetComponent<Collectable>();
    // The number is stored before the type is checked, so numbered objects other than masks are
    // recorded too. An object without AutoIndex cannot be remembered and is handled on every
    // entry.
    if (const auto* index = object->GetComponent<AutoIndex>()) {
        if (std::find(collidedWithList.begin(), collidedWithList.end(), index->selfIndex) !=
            collidedWithList.end()) {
            return;
        }
        collidedWithList.push_back(index->selfIndex);
    }
    if (!collectable || collectable->collectableType != CollectableType::Mask) return;
    if (fixerType == FixerType::Fix) {
        Fix(*object);
    } else {
        SetColor(*object);
    }
    ShowAndHide();
}

void MaskFixer::Fix(engine::SceneObject& mask) {
    if (auto* counter = mask.GetComponent<ItemValueCounter>()) counter->RecoverLastItem();
}

void MaskFixer::SetColor(engine::SceneObject& mask) {
    engine::Random& random = GetRandom();
    auto* selector = mask.GetComponent<MaterialSelector>();
    // Only a mask with a selector and no colour yet is painted here. One without a
    // MaterialSelector falls through to recolouring, just like a painted one.
    if (selector && !selector->maskColorSet) {
        if (randomIndex.empty()) {
            engine::Log::Warning("MaskFixer on '" + Owner()->Name() +
                                 "': field randomIndex: empty; the mask stays unpainted");
            return;
        }
        const int pick = random.Range(0, static_cast<int>(randomIndex.size()));
        selector->SetMaskColor(randomIndex[static_cast<size_t>(pick)]);
        if (auto* counter = mask.GetComponent<ItemValueCounter>())
            counter->AddCustomValue(kPaintValue, true);
        return;
    }
    const auto* index = mask.GetComponent<AutoIndex>();
    Collectable* carrier = colorChanger.Alive();
    if (!index || !carrier) return;
    if (randomColors.empty()) {
        engine::Log::Warning("MaskFixer on '" + Owner()->Name() +
                             "': field randomColors: empty; the mask is not recoloured");
        return;
    }
    // Target and colour are set once, before the loop, so all three parts get the same colour;
    // only the type changes between events. The carrier is reused, so a listener has to read the
    // type during the call, before the next pass overwrites it.
    carrier->colliderAutoIndex = index->selfIndex;
    const int pick = random.Range(0, static_cast<int>(randomColors.size()));
    carrier->collectableColor = randomColors[static_cast<size_t>(pick)];
    for (CollectableType type :
         {CollectableType::Hair, CollectableType::Beard, CollectableType::Eyebrows}) {
        carrier->collectableType = type;
        InvokeEvent(OrvGameBase::EventName::AddCollactableToStack, engine::Arg(carrier));
    }
    engine::Haptics::Play(GetRuntime().GetPlatform(), engine::HapticPattern::RigidImpact,
                          GetTime().unscaledTime);
}

void MaskFixer::ShowAndHide() {
    engine::TweenService& tweens = GetRuntime().Tweens();
    for (const auto& ref : deactivateOnTrigger) {
        engine::SceneObject* o = ref.Alive();
        if (!o) continue;
        if (!useTweenForActivation) {
            o->SetActive(false);
            continue;
        }
        // The scale ends at 0 before the object is switched off, which makes it shrink away over a
        // quarter of a second instead of vanishing at once.
        tweens.ScaleUniform(o, 0.0f, kActivationSeconds)
            .SetEase(engine::Ease::OutSine)
            .OnComplete([ref] {
                // The lambda holds its own copy of the Ref, because it runs after this loop has
                // ended and the object may be gone by then.
                if (engine::SceneObject* t = ref.Alive()) t->SetActive(false);
            });
    }
    // Runs after the hiding loop, so without tweens an object in both lists ends up active.
    for (const auto& ref : activateOnTrigger) {
        engine::SceneObject* o = ref.Alive();
        if (!o) continue;
        if (!useTweenForActivation) {
            o->SetActive(true);
            continue;
        }
        // The target is a uniform scale of 1, whatever scale the object had before.
        tweens.ScaleUniform(o, 1.0f, kActivationSeconds)
            .SetEase(engine::Ease::OutSine)
            .OnComplete([ref] {
                if (engine::SceneObject* t = ref.Alive()) t->SetActive(true);
            });
    }
}

}  // namespace game
