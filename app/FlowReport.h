#pragma once
// The game flow's part of a --report: when each screen of the success and fail interface was
// shown or hidden, every ad request and ad network report, the sounds of the shared player and
// the analytics lines written during the run.
#include <nlohmann/json.hpp>

namespace engine {
class Runtime;
}

namespace app {

class FlowReport {
public:
    // Starts recording from the runtime's clock and frame counter.
    explicit FlowReport(engine::Runtime& runtime);
    ~FlowReport();
    FlowReport(const FlowReport&) = delete;
    FlowReport& operator=(const FlowReport&) = delete;

    // Adds "screens", "ads", "sounds" and "analytics" to a report object.
    void AddTo(nlohmann::json& report) const;

private:
    nlohmann::json Stamp() const;
    engine::Runtime& runtime_;
    nlohmann::json screens_ = nlohmann::json::array();
    nlohmann::json ads_ = nlohmann::json::array();
    nlohmann::json sounds_ = nlohmann::json::array();
};

}  // namespace app
