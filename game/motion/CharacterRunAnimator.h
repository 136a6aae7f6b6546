#pragma once
// CharacterRunAnimator: plays the shown character of its object's children along with the level:
// idle until the first touch starts the run, running while the level plays, cheering at the
// level's end and back to idle when it fails. It drives the "Running" bool and the "Cheer"
// trigger of the character animators below it.
#include "framework/ScriptBase.h"

namespace engine {
class AnimationController;
}

namespace game {

class CharacterRunAnimator : public OrvGameBase::ScriptBase {
public:
    void OnEnabled() override;

    void RunBegin(const engine::Arg& arg);
    void LevelEnded(const engine::Arg& arg);
    void LevelFailed(const engine::Arg& arg);

private:
    template <class F>
    void ForShown(F f);
};

}  // namespace game
