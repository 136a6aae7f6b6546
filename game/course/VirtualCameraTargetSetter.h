#pragma once
// Points the virtual camera on the same object at the object tagged `targetTag` when the level
// starts, and lets go of it when the level fails: the camera stops where it is while the runner
// falls, and with `holdScreenY` set it eases back until the runner stands that high on the
// screen, so the runner and what beat it stay in view behind the fail screen.
#include <string>

#include "engine/core/Arg.h"
#include "framework/ScriptBase.h"

namespace game {

class VirtualCameraTargetSetter : public OrvGameBase::ScriptBase {
public:
    std::string targetTag;
    // Vertical screen position (0-1, from the top) the let-go view eases to for the runner;
    // outside 0-1 the view holds as it was.
    float holdScreenY = -1.0f;
    float holdSeconds = 0.6f;

    void UnsetTarget(const engine::Arg& o);

    void OnEnabled() override;
    void OnStart() override;
};

}  // namespace game
