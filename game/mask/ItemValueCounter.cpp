#include "game/mask/ItemValueCounter.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "framework/Events.h"
#include "game/course/NewItemTextController.h"
#include "game/course/OrvEventTrigger.h"
#include "game/mask/AutoIndex.h"

namespace game {

namespace {

// A piece whose scene object is gone (destroyed at pick-up) cannot be taken back or restored.
bool PieceObjectExists(const engine::Ref<Collectable>& piece) {
    const Collectable* c = piece.Alive();
    return c && c->Owner() && !c->Owner()->IsDestroyed();
}

}  // namespace

int ItemValueCounter::ValueOf(CollectableType type) {
    const CollectableTypeInfo* info = FindCollectableType(type);
    return info ? info->value : 0;
}

void ItemValueCounter::OnEnabled() {
    AddEvent(OrvGameBase::EventName::AddCollactableToStack,
             ORV_LISTENER(&ItemValueCounter::AddPiece));
    AddEvent(OrvGameBase::EventName::RemoveMaskParts, ORV_LISTENER(&ItemValueCounter::RemovePiece));
}

void ItemValueCounter::OnStart() {
    if (const AutoIndex* index = GetComponent<AutoIndex>()) {
        selfIndex = index->selfIndex;
        numbered_ = true;
    } else {
        engine::Log::Error("ItemValueCounter on '" + Owner()->Name() +
                           "': field selfIndex: no AutoIndex on the object; it counts nothing");
    }
    ownedPieces.clear();
}

void ItemValueCounter::AddPiece(const engine::Arg& o) {
    const Collectable* c = o.AsComponent<Collectable>().Get();
    // Without a number of its own the counter cannot tell which pick-ups are its mask's.
    if (!c || !numbered_) return;
    const CollectableType type = c->collectableType;
    if (c->colliderAutoIndex != selfIndex) return;
    if (std::find(ownedPieces.begin(), ownedPieces.end(), type) != ownedPieces.end()) return;
    ownedPieces.push_back(type);
    NewItemTextController::Position = Owner()->Position();
    const int gain = ValueOf(type);
    if (gain == 0) return;
    value += gain;
    OrvGameBase::Events::InvokeEvent(OrvGameBase::EventName::ItemCollectText, engine::Arg(gain));
}

void ItemValueCounter::RemovePiece(const engine::Arg&) {
    // Only a knock-off addressed to this mask can have taken a piece off it. Re-checking the
    // last lost piece on every mask's knock-off would take its value off again whenever this
    // mask wears that type again, while it still wears it.
    if (!numbered_ || OrvEventTrigger::TriggerAutoIndex != selfIndex) return;
    // The mask display records the knocked-off piece during the same raise, possibly after
    // this listener ran; by the end of the frame it has.
    StartTask([](ItemValueCounter* self) -> engine::TimedTask {
        co_await engine::EndOfFrame();
        if (self->knockedOff_.empty()) {
            self->TakeBackValueOf(self->lastRemovedCollectable);
            co_return;
        }
        std::vector<engine::Ref<Collectable>> pieces;
        pieces.swap(self->knockedOff_);
        for (const auto& piece : pieces)
            self->TakeBackValueOf(piece);
    }(this));
}

void ItemValueCounter::PieceKnockedOff(const engine::Ref<Collectable>& piece) {
    lastRemovedCollectable = piece;
    knockedOff_.push_back(piece);
}

void ItemValueCounter::TakeBackValueOf(const engine::Ref<Collectable>& piece) {
    if (!PieceObjectExists(piece)) return;
    if (piece->colliderAutoIndex != selfIndex) return;
    const CollectableType type = piece->collectableType;
    auto it = std::find(ownedPieces.begin(), ownedPieces.end(), type);
    if (it == ownedPieces.end()) return;
    ownedPieces.erase(it);
    value -= ValueOf(type);
}

void ItemValueCounter::RecoverLastItem() {
    if (!PieceObjectExists(lastRemovedCollectable)) return;
    engine::Ref<Collectable> piece = lastRemovedCollectable;
    piece->colliderAutoIndex = selfIndex;
    OrvGameBase::Events::InvokeEvent(OrvGameBase::EventName::AddCollactableToStack,
                                     engine::Arg(piece.Get()));
    lastRemovedCollectable.Reset();
}

void ItemValueCounter::AddCustomValue(int amount, bool triggerCollectText) {
    value += amount;
    if (!triggerCollectText) return;
    NewItemTextController::Position = Owner()->Position();
    OrvGameBase::Events::InvokeEvent(OrvGameBase::EventName::ItemCollectText, engine::Arg(amount));
}

}  // namespace game
