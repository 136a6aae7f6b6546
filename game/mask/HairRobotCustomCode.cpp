/*
 * Remembers which hair object fits the latest matching pick-up and leaves showing it to the
 * animation. SetHair hides all the objects and stores its choice in hairObj; HairBegin and HairEnd
 * then only switch that object on and off. The carrier number is not compared, so a piece of the
 * right type counts whichever mask took it.
 */
#include "game/mask/HairRobotCustomCode.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "framework/EventName.h"
#include "game/mask/Collectable.h"

namespace game {

using OrvGameBase::EventName;

void HairRobotCustomCode::OnEnabled() {
    AddEvent(EventName::AddCollactableToStack, ORV_LISTENER(&HairRobotCustomCode::SetHair));
}

void HairRobotCustomCode::SetHair(const engine::Arg& o) {
    const Collectable* c = o.AsComponent<Collectable>().Get();
    if (!c || c->collectableType != type) return;
    for (auto& set : collectableSets) {
        for (auto& obj : set.collectables) {
            if (auto* alive = obj.Alive()) alive->SetActive(false);
        }
    }
    // A colour-only piece ends here with everything hidden, and hairObj still names the earlier
    // choice.
    if (c->index == -1) return;
    const std::string where =
        "HairRobotCustomCode on '" + (Owner() ? Owner()->Name() : std::string("?")) + "'";
    if (c->index < 0 || c->index >= static_cast<int>(collectableSets.size())) {
        engine::Log::Error(where + ": piece index " + std::to_string(c->index) +
                           " has no entry in collectableSets (" +
                           std::to_string(collectableSets.size()) + " sets)");
        return;
    }
    const auto& set = collectableSets[static_cast<size_t>(c->index)];
    const int count = static_cast<int>(set.collectables.size());
    if (count == 0) {
        engine::Log::Error(where + ": collectableSets[" + std::to_string(c->index) +
                           "].collectables is empty");
        return;
    }
    // With three objects, Brown (5) gives 2 and Undefined (-1) gives 0; the piece's own colour is
    // left alone.
    const int colour = std::min(std::max(static_cast<int>(c->collectableColor), 0), count - 1);
    if (auto* obj = set.collectables[static_cast<size_t>(colour)].Alive()) hairObj = obj;
}

void HairRobotCustomCode::HairBegin() {
    if (auto* obj = hairObj.Alive()) obj->SetActive(true);
}

void HairRobotCustomCode::HairEnd() {
    if (auto* obj = hairObj.Alive()) obj->SetActive(false);
}

}  // namespace game
