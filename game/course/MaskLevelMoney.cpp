/*
 * Recounts the carried value from scratch instead of adjusting it by differences. Stack events
 * reach AddLocalMoney, which starts a Recount task; that task waits for the frame to end, then
 * sums the counters of the column, or reads the runner's own mask when there is no column, and
 * announces the total. AddMoneyManually changes the same static directly, so its addition lasts
 * only until the next recount overwrites it.
 */
#include "game/course/MaskLevelMoney.h"

#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "framework/Events.h"
#include "framework/RunState.h"
#include "game/mask/Collectable.h"
#include "game/mask/Collector.h"
#include "game/mask/ItemValueCounter.h"

namespace game {

using OrvGameBase::EventName;

int MaskLevelMoney::CurrentMoney = 0;

namespace {
using OrvGameBase::RunState;
[[maybe_unused]] const bool kRunState[] = {
    RunState::Owns("MaskLevelMoney::CurrentMoney", MaskLevelMoney::CurrentMoney, 0,
                   RunState::Lifetime::Scene),
};
}  // namespace

void MaskLevelMoney::AddMoneyManually(int amount) {
    CurrentMoney += amount;
    OrvGameBase::Events::InvokeEvent(EventName::TempMoneyChanged, engine::Arg(amount));
}

void MaskLevelMoney::OnEnabled() {
    AddEvent(EventName::AddCollactableToStack, ORV_LISTENER(&MaskLevelMoney::AddLocalMoney));
    AddEvent(EventName::RemoveCollectableFromStack, ORV_LISTENER(&MaskLevelMoney::AddLocalMoney));
}

void MaskLevelMoney::AddLocalMoney(const engine::Arg& o) {
    StartTask(Recount(o));
}

Collector* MaskLevelMoney::FindCollector() {
    // The flag is set before the search, so a level without a column is searched once and not at
    // every recount. If the found collector is later destroyed, Alive() gives null and Recount
    // turns to the runner's mask.
    if (!collectorLooked_) {
        collectorLooked_ = true;
        collector_ = engine::Ref<Collector>(GetRuntime().FindComponent<Collector>());
    }
    return collector_.Alive();
}

const ItemValueCounter* MaskLevelMoney::RunnerCounter() const {
    // Course masks carry the carrier tag too; the runner's own mask is the tagged object
    // with a value counter that is not a collectable mask.
    for (engine::SceneObject* o : GetRuntime().FindAllWithTag("Player")) {
        const auto* c = o->GetComponent<Collectable>();
        if (c && c->collectableType == CollectableType::Mask) continue;
        if (const auto* counter = o->GetComponent<ItemValueCounter>()) return counter;
    }
    return nullptr;
}

engine::TimedTask MaskLevelMoney::Recount(engine::Arg o) {
    co_await engine::EndOfFrame();
    // A piece destroyed at its pick-up still counts as the collectable that changed.
    if (!o.AsComponent<Collectable>().Get()) co_return;
    // Starting again from 0 makes repeated recounts harmless: two changes in one frame start two
    // tasks, and counters of 30 and 20 give 50 both times, not 100.
    CurrentMoney = 0;
    if (FindCollector()) {
        for (const engine::Ref<Collectable>& c : Collector::Collectables) {
            if (!c) continue;
            if (const auto* counter = c->GetComponent<ItemValueCounter>()) {
                CurrentMoney += counter->value;
            }
        }
    } else if (const ItemValueCounter* counter = RunnerCounter()) {
        // A disabled counter leaves the total at 0.
        if (counter->Enabled()) CurrentMoney = counter->value;
    }
    InvokeEvent(EventName::TempMoneyChanged, engine::Arg(CurrentMoney));
}

}  // namespace game
