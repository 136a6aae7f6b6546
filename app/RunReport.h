#pragma once
// What a headless run writes with --report: the scenes played, the stored level before and
// after, coins, the outcome, every bus event raised, the masks at the end and traced positions.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Arg.h"

namespace app {

class RunReport {
public:
    // `target`: the number of the mask the event addresses, or null.
    void RecordEvent(long frame, double time, const std::string& name, const engine::Arg& arg,
                     const nlohmann::json& target = nullptr);
    void RecordScene(const std::string& name) { scenes_.push_back(name); }
    void RecordHaptic(const std::string& pattern, double time) {
        haptics_.push_back({{"pattern", pattern}, {"time", time}});
    }

    int levelBefore = 0;
    int levelAfter = 0;
    int coins = 0;                 // the balance the game showed at the end
    int coinsBefore = 0;           // the stored balance before the run
    int coinsAfter = 0;            // the stored balance after it (a practice scene leaves it alone)
    int highScore = 0;             // the stored high score after the run
    int runnerLevel = 0;           // the level of the runner's mask at the end
    std::string outcome = "none";  // "success", "fail" or "none"
    long frames = 0;
    double time = 0.0;
    uint32_t seed = 1;
    nlohmann::json masks = nlohmann::json::array();   // the masks at the end of the run
    nlohmann::json column = nlohmann::json::array();  // the collected masks, in order
    nlohmann::json trace = nlohmann::json::array();   // positions of traced objects

    const std::vector<std::string>& Scenes() const { return scenes_; }
    nlohmann::json ToJson() const;
    // A JSON value for a bus argument: null, a number, a string, [x, y, z], an enumeration's
    // name, or {"type": ..., "object": ...} for a component.
    static nlohmann::json ArgToJson(const engine::Arg& arg);

private:
    std::vector<std::string> scenes_;
    nlohmann::json events_ = nlohmann::json::array();
    nlohmann::json haptics_ = nlohmann::json::array();
};

}  // namespace app
