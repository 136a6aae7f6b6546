#pragma once
// The level of one mask: a whole number that grows with every face piece it receives and is
// shown on the mask's badge. The runner's level is the tower finish's score; when it reaches 0
// the level fails.
#include "engine/core/Arg.h"
#include "framework/ScriptBase.h"
#include "game/mask/CollectableType.h"

namespace game {

class MaskLevelController : public OrvGameBase::ScriptBase {
public:
    // Own index of the controller whose level changed last; badges compare it with theirs.
    static int AutoIndex;
    // Current level of the runner's mask.
    static int PlayerLevel;

    int autoIndex = 0;  // the own AutoIndex number, taken at start
    int currentLevel = 1;
    bool isPlayer = false;  // true on the runner's mask only

    // Level points a piece of this type brings.
    static int PointsOf(CollectableType type);

    void LevelUp(int amount);
    void LevelDown(int amount);
    // Handler of AddCollactableToStack: a piece addressed to this mask raises its level.
    void NewCollectable(const engine::Arg& o);

    void OnEnabled() override;
    void OnStart() override;

private:
    // Takes the number of the own AutoIndex once it has one.
    bool ResolveIndex();

    bool numbered_ = false;  // an AutoIndex gave this controller its number
};

}  // namespace game
