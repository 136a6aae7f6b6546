#pragma once
// A one-shot gate: keeps a set of components and clip players off until the player first
// touches the screen (a tap or a hold), then switches them on.
#include <vector>

#include "engine/core/Object.h"
#include "framework/ScriptBase.h"

namespace engine {
class ClipPlayer;
}

namespace game {

class BeginWithTap : public OrvGameBase::ScriptBase {
public:
    std::vector<engine::Ref<engine::Component>> scripts;
    std::vector<engine::Ref<engine::ClipPlayer>> animations;

    // Bus handler for TouchBegin and TouchHold; the argument is not used.
    void Run(const engine::Arg& o);

    void OnEnabled() override;
};

}  // namespace game
