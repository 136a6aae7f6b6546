#pragma once
// How a mannequin level ends: a trigger volume beyond the last mannequin of the avenue. When
// the runner reaches it, the runner stops (PlayerWin) and, after `delay` seconds in which the
// last mannequins put their masks on, the level ends through the game loop's LocalGameEnd.
// It acts once; a level that has failed before the runner arrives does not end as a success.
#include "engine/core/TimedTask.h"
#include "framework/ScriptBase.h"

namespace engine {
class Collider;
}

namespace game {

class MannequinLevelEnd : public OrvGameBase::ScriptBase {
public:
    // Seconds between the runner's arrival and the level's end (game time).
    float delay = 1.5f;

    // Set once the runner has arrived; later arrivals change nothing.
    bool reached = false;
    // Set when the level failed in this scene; the arrival then ends nothing.
    bool failed = false;

    void OnEnabled() override;
    void OnTriggerEntered(engine::Collider& other) override;
    void NoteFail(const engine::Arg& arg);

private:
    engine::TimedTask EndAfterDelay();
    engine::TaskHandle endTask_;
};

}  // namespace game
