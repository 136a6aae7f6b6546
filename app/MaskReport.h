#pragma once
// The game's own part of a run report: what a picked-up item was, and how the masks stand at
// the end of the run (value, counted pieces, shown pieces, the column), plus position traces of
// named objects, so a scripted run can be checked from its report.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Arg.h"
#include "framework/EventName.h"

namespace engine {
class Runtime;
}

namespace app {

class MaskReport {
public:
    // Details of a collectable passed on the bus (type, variant, colour, carrier), or null for
    // anything else.
    static nlohmann::json DescribeArg(const engine::Arg& arg);
    // The number of the mask an event is addressed to (the side channel its listeners compare
    // with their own number during the raise), or null for events that address no one.
    static nlohmann::json TargetOf(OrvGameBase::EventName name);
    // Every mask of the scene: object, number, level, value, counted types, shown pieces
    // (oldest first), and the column of collected masks in order.
    static nlohmann::json Masks(engine::Runtime& rt);
    static nlohmann::json Column();
    // The player's saved progress, whatever scene is played (a practice scene works on a copy).
    static int StoredCoins(engine::Runtime& rt);
    static int StoredHighScore(engine::Runtime& rt);
    // The level of the runner's mask as the mask levels last announced it.
    static int RunnerLevel();

    // Records the world position of each named object every `everyFrames` frames.
    void SetTraced(std::vector<std::string> names, int everyFrames);
    void Sample(engine::Runtime& rt);
    const nlohmann::json& Trace() const { return trace_; }

private:
    std::vector<std::string> names_;
    int every_ = 5;
    nlohmann::json trace_ = nlohmann::json::array();
};

}  // namespace app
