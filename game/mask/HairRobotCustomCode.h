#pragma once
// The hair a robot arm carries: picks the object matching the piece that was taken, and shows
// it between the HairBegin and HairEnd events of the arm's animation clip.
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/Object.h"
#include "framework/ScriptBase.h"
#include "game/mask/CollectableSelector.h"
#include "game/mask/CollectableType.h"

namespace engine {
class SceneObject;
}

namespace game {

class HairRobotCustomCode : public OrvGameBase::ScriptBase {
public:
    std::vector<CollectableSelector::Hair> collectableSets;  // only `collectables` is used
    engine::Ref<engine::SceneObject> hairObj;                // the hair the arm carries
    CollectableType type = CollectableType::Hair;

    void SetHair(const engine::Arg& o);
    void HairBegin();
    void HairEnd();

    void OnEnabled() override;
};

}  // namespace game
