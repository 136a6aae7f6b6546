/*
 * Keeps a badge in step with one mask by listening to four events. Level events update
 * currentLevel and pick the colour, or hide the badge for good at level 0; stack events fade it
 * out and in while it stays active. Every fade works on the alpha of one CanvasGroup, added on
 * first need, and stops the running alpha tween first so that two never pull on the same value.
 */
#include "game/course/MaskLevelBG.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/course/MaskLevelController.h"
#include "game/flow/OrvRemoteConfig.h"
#include "game/mask/AutoIndex.h"
#include "game/mask/Collectable.h"

namespace game {

namespace {
constexpr float kHideDelay = 0.25f;
constexpr float kHideSeconds = 0.2f;
}  // namespace

void MaskLevelBG::OnEnabled() {
    AddEvent(OrvGameBase::EventName::LevelUp, ORV_LISTENER(&MaskLevelBG::SetBGColor));
    AddEvent(OrvGameBase::EventName::LevelDown, ORV_LISTENER(&MaskLevelBG::SetBGColor));
    AddEvent(OrvGameBase::EventName::AddCollactableToStack, ORV_LISTENER(&MaskLevelBG::Stacked));
    AddEvent(OrvGameBase::EventName::RemoveCollectableFromStack,
             ORV_LISTENER(&MaskLevelBG::Unstacked));
}

bool MaskLevelBG::OwnMask(const engine::Arg& o) const {
    const Collectable* c = o.AsComponent<Collectable>().Get();
    const AutoIndex* index = autoIndexer.Alive();
    // Compares the objects that own the two components, not their numbers; a missing collectable
    // or mask counts as no match.
    return c && index && c->Owner() == index->Owner();
}

void MaskLevelBG::FadeTo(float alpha) {
    engine::SceneObject* faded = image.Alive() ? image->Owner() : Owner();
    auto* group = faded->GetComponent<engine::CanvasGroup>();
    if (!group) group = faded->AddComponent<engine::CanvasGroup>();
    engine::TweenService& tweens = GetRuntime().Tweens();
    tweens.KillAlpha(group);
    // Dividing by the game speed keeps the fade in pace with play: at speed 2 the 0.2 s become 0.1
    // s. The speed must not be zero.
    tweens.Fade(group, alpha, kHideSeconds / OrvRemoteConfig::GlobalGameSpeed);
}

void MaskLevelBG::Stacked(const engine::Arg& o) {
    if (OwnMask(o)) FadeTo(0.0f);
}

void MaskLevelBG::Unstacked(const engine::Arg& o) {
    // A mask that fell out at level 0 is on its way out: its badge stays gone.
    if (OwnMask(o) && currentLevel > 0) FadeTo(1.0f);
}

void MaskLevelBG::OnStart() {
    image = engine::Ref(GetComponent<engine::Image>());
    if (!autoIndexer.IsSet()) {
        engine::Log::Error("MaskLevelBG on '" + Owner()->Name() +
                           "': field autoIndexer: no mask given; the badge follows no mask");
    }
}

void MaskLevelBG::SetBGColor(const engine::Arg& o) {
    const AutoIndex* index = autoIndexer.Alive();
    // The event carries only the level; which mask it concerns is read from the static AutoIndex.
    // Events for other masks skip this block but still reach the colouring below, since the
    // runner's level may have changed.
    if (index && index->selfIndex == MaskLevelController::AutoIndex) {
        currentLevel = o.As<int>().value_or(currentLevel);
        if (currentLevel <= 0) {
            Hide();
            return;
        }
    }
    if (engine::Image* img = image.Alive()) {
        // Equal levels count as lower: for a mask at 3, a runner going from 2 to 3 turns the badge
        // from higherColor to lowerColor.
        img->color = MaskLevelController::PlayerLevel < currentLevel ? higherColor : lowerColor;
    }
}

void MaskLevelBG::Hide() {
    engine::SceneObject* badge = Owner();
    engine::SceneObject* faded = image.Alive() ? image->Owner() : badge;
    auto* group = faded->GetComponent<engine::CanvasGroup>();
    if (!group) group = faded->AddComponent<engine::CanvasGroup>();
    engine::Ref<engine::SceneObject> target(badge);
    engine::TweenService& tweens = GetRuntime().Tweens();
    tweens.KillAlpha(group);
    // At speed 1 the badge waits 0.25 s, fades for 0.2 s and is switched off after 0.45 s in all.
    tweens.Fade(group, 0.0f, kHideSeconds / OrvRemoteConfig::GlobalGameSpeed)
        .SetDelay(kHideDelay / OrvRemoteConfig::GlobalGameSpeed)
        .OnComplete([target] {
            if (engine::SceneObject* b = target.Alive()) b->SetActive(false);
        });
}

}  // namespace game
