/*
 * Ties one badge label to one mask. OnStart copies the number of the mask to follow, and SetText,
 * which hears the level events whichever mask raised them, rewrites and pulses the label only when
 * the sender's number matches.
 */
#include "game/course/MaskLevelText.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/TextLabel.h"
#include "game/course/MaskLevelController.h"
#include "game/mask/AutoIndex.h"

namespace game {

namespace {
constexpr float kPulseScale = 1.1f;
constexpr float kPulseSeconds = 0.15f;
}  // namespace

void MaskLevelText::OnCreate() {
    levelText = engine::Ref(GetComponent<engine::TextLabel>());
}

void MaskLevelText::OnEnabled() {
    AddEvent(OrvGameBase::EventName::LevelUp, ORV_LISTENER(&MaskLevelText::SetText));
    AddEvent(OrvGameBase::EventName::LevelDown, ORV_LISTENER(&MaskLevelText::SetText));
}

void MaskLevelText::OnStart() {
    if (const AutoIndex* index = autoIndexer.Alive()) {
        autoIndex = index->selfIndex;
        numbered_ = true;
    } else {
        // Without its mask the label would follow whichever mask has number 0.
        engine::Log::Error("MaskLevelText on '" + Owner()->Name() +
                           "': field autoIndexer: no mask given; the label follows no mask");
    }
}

void MaskLevelText::SetText(const engine::Arg& o) {
    // The controller writes its number into this static just before it raises the event, so here
    // it still names the sender.
    if (!numbered_ || autoIndex != MaskLevelController::AutoIndex) return;
    const auto level = o.As<int>();
    if (!level) return;
    tweener.Kill();
    if (engine::TextLabel* label = levelText.Alive())
        label->SetText(prefix + std::to_string(*level));
    // A pulse killed halfway, say at 1.06, would otherwise be the starting size of the next one,
    // and quick level changes would leave the label enlarged.
    Owner()->SetLocalScale(engine::Vec3(1.0f));
    tweener = GetRuntime()
                  .Tweens()
                  .ScaleUniform(Owner(), kPulseScale, kPulseSeconds)
                  .SetLoops(2, engine::LoopType::Yoyo);
}

}  // namespace game
