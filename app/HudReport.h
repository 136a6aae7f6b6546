#pragma once
// The interface's part of a run report: every value pop-up shown over a mask (when, where, the
// gain it answers and its text) and every coin burst (when and how many copies), so a scripted
// run can be checked for what the player saw.
#include <nlohmann/json.hpp>

namespace engine {
class Runtime;
}

namespace app {

class HudReport {
public:
    // Listens while it lives.
    explicit HudReport(engine::Runtime& rt);
    ~HudReport();
    HudReport(const HudReport&) = delete;
    HudReport& operator=(const HudReport&) = delete;

    // `report` with "popUps" and "coinBursts" added.
    nlohmann::json AddTo(nlohmann::json report) const;

private:
    engine::Runtime& rt_;
    nlohmann::json popUps_ = nlohmann::json::array();
    nlohmann::json bursts_ = nlohmann::json::array();
};

}  // namespace app
