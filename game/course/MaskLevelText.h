#pragma once
// The "LEVEL n" label of a mask's badge: rewritten, with a short pulse, whenever its mask's
// level changes.
#include <string>

#include "engine/core/Arg.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenHandle.h"
#include "framework/ScriptBase.h"

namespace engine {
class TextLabel;
}

namespace game {

class AutoIndex;

class MaskLevelText : public OrvGameBase::ScriptBase {
public:
    std::string prefix = "LEVEL ";
    engine::Ref<engine::TextLabel> levelText;  // own label, found when created
    engine::TweenHandle tweener;
    int autoIndex = 0;                   // copied from autoIndexer at start
    engine::Ref<AutoIndex> autoIndexer;  // the mask's number

    // Handler of LevelUp and LevelDown (argument: the new level).
    void SetText(const engine::Arg& o);

    void OnCreate() override;
    void OnEnabled() override;
    void OnStart() override;

private:
    bool numbered_ = false;  // autoIndexer gave this label its mask
};

}  // namespace game
