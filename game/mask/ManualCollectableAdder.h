#pragma once
// Dresses a mask with pieces at level start: each listed collectable is announced to the mask
// on its object as if the mask had picked it up, without the pick-up animations. The listed
// collectables serve as templates and are left as they are.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/TimedTask.h"
#include "framework/ScriptBase.h"
#include "game/mask/Collectable.h"

namespace game {

class ManualCollectableAdder : public OrvGameBase::ScriptBase {
public:
    std::vector<engine::Ref<Collectable>> collectables;

    void OnStart() override;

private:
    engine::TimedTask Dress();
};

}  // namespace game
