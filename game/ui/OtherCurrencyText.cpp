/*
 * Shows the second currency's balance, read afresh from GameLoop at start and on its events, and
 * leaves the text and the pulse to ShowBalanceWithPulse.
 */
#include "game/ui/OtherCurrencyText.h"

#include "engine/ui/TextLabel.h"
#include "game/flow/GameLoop.h"
#include "game/ui/MoneyText.h"

namespace game {

using OrvGameBase::EventName;

void OtherCurrencyText::OnEnabled() {
    AddEvent(EventName::OtherCurrencyEarned, ORV_LISTENER(&OtherCurrencyText::UpdateUI));
    AddEvent(EventName::OtherCurrencySpent, ORV_LISTENER(&OtherCurrencyText::UpdateUI));
}

void OtherCurrencyText::OnStart() {
    moneyText = engine::Ref<engine::TextLabel>(GetComponent<engine::TextLabel>());
    UpdateUI(engine::Arg());
}

void OtherCurrencyText::UpdateUI(const engine::Arg&) {
    // An event can arrive before OnStart has filled the reference, so the label is looked up here
    // too.
    if (!moneyText) moneyText = engine::Ref<engine::TextLabel>(GetComponent<engine::TextLabel>());
    ShowBalanceWithPulse(*this, moneyText.Alive(), tweener, GameLoop::OtherCurrency());
}

}  // namespace game
