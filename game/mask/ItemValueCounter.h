#pragma once
// ItemValueCounter: the value of one mask. Counts each piece type once (face features weigh
// more than accessories), takes the value back when a piece is knocked off, can restore the
// last knocked-off piece and takes extra value from outside.
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/Object.h"
#include "framework/ScriptBase.h"
#include "game/mask/Collectable.h"
#include "game/mask/CollectableType.h"

namespace game {

class ItemValueCounter : public OrvGameBase::ScriptBase {
public:
    int value = 0;
    int selfIndex = 0;                         // number of the AutoIndex on this object
    std::vector<CollectableType> ownedPieces;  // counted types, at most once each
    // The piece most recently knocked off this mask (written by the mask display).
    engine::Ref<Collectable> lastRemovedCollectable;

    // What the first piece of a type adds to a mask's value.
    static int ValueOf(CollectableType type);

    // Called by the mask display for each piece it throws off: records it as the last lost
    // piece and for the value check at the end of the frame.
    void PieceKnockedOff(const engine::Ref<Collectable>& piece);

    void AddPiece(const engine::Arg& o);
    void RemovePiece(const engine::Arg& o);
    void RecoverLastItem();
    void AddCustomValue(int amount, bool triggerCollectText);

    void OnEnabled() override;
    void OnStart() override;

private:
    void TakeBackValueOf(const engine::Ref<Collectable>& piece);

    bool numbered_ = false;  // an AutoIndex gave this counter its carrier number
    // Pieces knocked off since the last end-of-frame check: several knock-offs in one frame
    // (a lost merge throws ten) each take their own piece's value back.
    std::vector<engine::Ref<Collectable>> knockedOff_;
};

}  // namespace game
