#pragma once
// The level of one mask: a whole number that grows with every face piece it receives and is
// shown on the mask's badge. The runner's level is the tower finish's score; when it reaches 0
// the level fails.
#include "engine/core/Arg.h"
#include "framework/ScriptBase.h"
#include "game/mask/CollectableType.h"

namespace game {

// What took the runner's mask down to level 0: the fail screen names it.
enum class FailCause { Unknown, HigherMask, Blade, Fall };

class MaskLevelController : public OrvGameBase::ScriptBase {
public:
    // Own index of the controller whose level changed last; badges compare it with theirs.
    static int AutoIndex;
    // Current level of the runner's mask.
    static int PlayerLevel;
    // What ended the runner's last run (Unknown until a hit takes its mask to level 0).
    static FailCause PlayerFailCause;

    int autoIndex = 0;  // the own AutoIndex number, taken at start
    int currentLevel = 1;
    bool isPlayer = false;  // true on the runner's mask only

    // Level points a piece of this type brings.
    static int PointsOf(CollectableType type);

    void LevelUp(int amount);
    // `cause` is what hit the mask; on the runner's mask, the one that takes it to 0 is kept.
    void LevelDown(int amount, FailCause cause = FailCause::Unknown);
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
