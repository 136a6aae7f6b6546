/*
 * Gathers pop-ups and coin bursts as JSON rows through two class-wide observers, stamping each row
 * with the runtime's frame and time, until AddTo copies them into a report.
 */
#include "app/HudReport.h"

#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/TextLabel.h"
#include "game/course/DiamondUIAnim.h"
#include "game/course/NewItemTextController.h"

namespace app {

HudReport::HudReport(engine::Runtime& rt) : rt_(rt) {
    game::NewItemTextController::SetShownObserver(
        [this](const engine::SceneObject& text, int value) {
            const engine::Vec3 p = text.Position();
            // A pop-up with no label still gets its row, with empty text.
            const auto* label = text.GetComponentInChildren<engine::TextLabel>(true);
            popUps_.push_back({{"frame", rt_.GetTime().frameCount},
                               {"time", rt_.GetTime().time},
                               {"object", text.Name()},
                               {"value", value},
                               {"text", label ? label->GetText() : std::string()},
                               {"position", {p.x, p.y, p.z}}});
        });
    game::DiamondUIAnim::SetBurstObserver([this](int copies) {
        bursts_.push_back({{"frame", rt_.GetTime().frameCount},
                           {"time", rt_.GetTime().time},
                           {"copies", copies}});
    });
}

// Both observers capture `this`, so they must be cleared before the arrays die. Keep one instance
// alive at a time: destroying any clears the hooks for all.
HudReport::~HudReport() {
    game::NewItemTextController::SetShownObserver(nullptr);
    game::DiamondUIAnim::SetBurstObserver(nullptr);
}

// Replaces either key if `report` already has it.
nlohmann::json HudReport::AddTo(nlohmann::json report) const {
    report["popUps"] = popUps_;
    report["coinBursts"] = bursts_;
    return report;
}

}  // namespace app
