/*
 * Schedules EndLevel once at start; `fail` is read only when the delay runs out, so it can change
 * until then.
 */
#include "game/flow/LevelEndTimer.h"

#include "game/flow/GameLoop.h"

namespace game {

void LevelEndTimer::OnStart() {
    CallLater("EndLevel", seconds);
}

void LevelEndTimer::EndLevel() {
    if (fail) {
        GameLoop::LevelFail(engine::Arg());
        return;
    }
    if (GameLoop::Instance) {
        GameLoop::Instance->LocalGameEnd();
    } else {
        GameLoop::LevelEnd(engine::Arg());
    }
}

}  // namespace game
