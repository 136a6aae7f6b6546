/*
 * Records a run's screens, ads and sounds as JSON through three static observer slots, filled by
 * the constructor and emptied by the destructor. The handlers hold `this`, and each slot takes one
 * handler, so only one report can record at a time.
 */
#include "app/FlowReport.h"

#include "engine/runtime/Runtime.h"
#include "engine/services/GameAnalytics.h"
#include "game/flow/Ads.h"
#include "game/flow/CommonAudio.h"
#include "game/ui/SuccessUI.h"

namespace app {

using nlohmann::json;

FlowReport::FlowReport(engine::Runtime& runtime) : runtime_(runtime) {
    game::CommonAudio::SoundObserver = [this](const game::CommonAudio::Played& p) {
        // The sound brings its own time, so it gets no Stamp and carries no frame number.
        sounds_.push_back({{"clip", p.clip}, {"volume", p.volume}, {"time", p.time}});
    };
    game::SuccessUI::ScreenObserver = [this](const char* screen, bool shown) {
        json e = Stamp();
        e["screen"] = screen;
        e["shown"] = shown;
        screens_.push_back(std::move(e));
    };
    game::Ads::Observer = [this](const std::string& what, const std::string& placement,
                                 bool pending) {
        json e = Stamp();
        e["what"] = what;
        e["placement"] = placement;
        // The flag is written for requests only; other ad entries have no "pending" key.
        if (what.find("request") != std::string::npos) e["pending"] = pending;
        ads_.push_back(std::move(e));
    };
}

FlowReport::~FlowReport() {
    game::SuccessUI::ScreenObserver = nullptr;
    game::Ads::Observer = nullptr;
    game::CommonAudio::SoundObserver = nullptr;
}

json FlowReport::Stamp() const {
    return {{"frame", runtime_.GetTime().frameCount},
            {"time", runtime_.GetTime().time},
            {"realTime", runtime_.GetTime().unscaledTime}};
}

void FlowReport::AddTo(json& report) const {
    report["screens"] = screens_;
    report["ads"] = ads_;
    report["sounds"] = sounds_;
    json lines = json::array();
    // Without the service the report still gets an empty "analytics" array. A line that is not
    // valid JSON becomes a discarded value instead of throwing.
    if (const auto* analytics = runtime_.FindService<engine::GameAnalytics>()) {
        for (const auto& l : analytics->Lines())
            lines.push_back(json::parse(l, nullptr, false));
    }
    report["analytics"] = lines;
}

}  // namespace app
