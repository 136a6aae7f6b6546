#pragma once
// The level label of the head-up display: `prefix` and the stored level number (plus
// `offset`), with "-stage" appended when `addStages` is set. Refreshed when enabled and on
// every `setLevelOn` event.
#include <string>

#include "engine/core/Arg.h"
#include "framework/EventName.h"
#include "framework/ScriptBase.h"

namespace game {

class LevelText : public OrvGameBase::ScriptBase {
public:
    int offset = 0;
    OrvGameBase::EventName setLevelOn = OrvGameBase::EventName::LevelBegin;
    bool addStages = false;
    std::string prefix = "LEVEL ";

    // The label's text for a level and stage.
    static std::string Format(const std::string& prefix, int level, int offset, bool addStages,
                              int stage);

    void SetLevel(const engine::Arg& o);

    void OnEnabled() override;
};

}  // namespace game
