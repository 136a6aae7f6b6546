#pragma once
// The drag hint: a graphic (the object's first child) slides left and right until the player
// first touches the screen; that touch hides it for the rest of the scene and lets the runner
// go. Enabled again in the same scene, it hides at once.
#include "engine/core/Arg.h"
#include "framework/ScriptBase.h"

namespace game {

class UITutorial : public OrvGameBase::ScriptBase {
public:
    bool isShown = false;

    void Hide(const engine::Arg& o);

    void OnEnabled() override;
    void OnStart() override;
};

}  // namespace game
