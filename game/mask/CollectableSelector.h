#pragma once
// Shows one piece type on one mask: a set of ready-made objects per variant (one object per
// colour), of which at most one is visible at a time.
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/Object.h"
#include "framework/ScriptBase.h"
#include "game/mask/CollectableType.h"

namespace engine {
class SceneObject;
}

namespace game {

class CollectableSelector : public OrvGameBase::ScriptBase {
public:
    // One variant of a piece (the same record serves every piece type).
    struct Hair {
        // The variant's objects, one per colour (index = CollectableColor value); may hold
        // empty entries.
        std::vector<engine::Ref<engine::SceneObject>> collectables;
        // Objects hidden while this variant is shown (hair under a hat, for example).
        std::vector<engine::Ref<engine::SceneObject>> disableObjects;
        // Active state to restore for each disableObjects entry; same length.
        std::vector<bool> disableObjectsDefaultState;
    };

    engine::Ref<engine::SceneObject> lastCollected;  // the object shown now
    std::vector<Hair> collectableSets;               // one entry per variant (index)
    CollectableType collectableType = CollectableType::Undefined;
    int lastSelectedIndex = -1;  // variant shown now, -1 for none
    int lastColorIndex = -1;     // colour of the last accepted piece (recorded only)
    int selfIndex = 0;           // carrier number
    // selfIndex of a selector that found no AutoIndex: matches no carrier.
    static constexpr int kNoCarrier = -2147483647 - 1;

    void NewCollectable(const engine::Arg& o);

    void OnEnabled() override;
    void OnStart() override;

private:
    // Start-up work, done on the first start or on an earlier pick-up, whichever comes first.
    void EnsureStarted();
    // Gives every set a recorded default state per disableObjects entry.
    void FillMissingDefaults();
    bool started_ = false;
};

}  // namespace game
