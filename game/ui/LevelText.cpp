#include "game/ui/LevelText.h"

#include "engine/core/Saturating.h"
#include "engine/ui/TextLabel.h"
#include "game/flow/GameLoop.h"

namespace game {

std::string LevelText::Format(const std::string& prefix, int level, int offset, bool addStages,
                              int stage) {
    // The shown number stops at the integer's ends: the last level plus an offset is no debt.
    std::string text = prefix + std::to_string(engine::SaturatedAdd(level, offset));
    if (addStages) text += "-" + std::to_string(stage);
    return text;
}

void LevelText::OnEnabled() {
    if (setLevelOn != OrvGameBase::EventName::Undefined)
        AddEvent(setLevelOn, ORV_LISTENER(&LevelText::SetLevel));
    SetLevel(engine::Arg());
}

void LevelText::SetLevel(const engine::Arg&) {
    auto* label = GetComponent<engine::TextLabel>();
    if (!label) return;
    // The cycle's bonus stage is no level: the counter says so instead of a number.
    if (GameLoop::InCycleBonus()) {
        label->SetText("BONUS " + std::to_string(GameLoop::BonusStagesReached()));
        return;
    }
    label->SetText(
        Format(prefix, GameLoop::Level(), offset, addStages, addStages ? GameLoop::Stage() : 0));
}

}  // namespace game
