/*
 * Waits one frame, then sends each listed piece through the same pick-up event that
 * MaskAnimator::NewCollectable handles, addressed to the number of this object's AutoIndex. The
 * animator flag of the object's displays is lowered around each event, which works only while
 * listeners run inside InvokeEvent.
 */
#include "game/mask/ManualCollectableAdder.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "framework/Events.h"
#include "game/mask/AutoIndex.h"
#include "game/mask/MaskAnimator.h"

namespace game {

void ManualCollectableAdder::OnStart() {
    StartTask(Dress());
}

engine::TimedTask ManualCollectableAdder::Dress() {
    // After the first frame every display and selector of the mask has started and subscribed.
    co_await engine::EndOfFrame();
    const auto* autoIndex = GetComponent<AutoIndex>();
    if (!autoIndex) {
        engine::Log::Error("ManualCollectableAdder on '" + Owner()->Name() +
                           "': no AutoIndex on the object, so no mask to dress");
        co_return;
    }
    const int carrier = autoIndex->selfIndex;
    std::vector<engine::Ref<MaskAnimator>> displays;
    for (MaskAnimator* display : Owner()->GetComponents<MaskAnimator>()) {
        displays.emplace_back(display);
    }
    for (size_t i = 0; i < collectables.size(); ++i) {
        Collectable* piece = collectables[i].Alive();
        if (!piece) {
            engine::Log::Error("ManualCollectableAdder on '" + Owner()->Name() +
                               "': field 'collectables': element " + std::to_string(i) +
                               " is empty; skipped");
            continue;
        }
        // NewCollectable ignores a piece whose colliderAutoIndex differs from its own number, so
        // this must be set before the event goes out.
        piece->colliderAutoIndex = carrier;
        // Checked again for each piece, since a display may have been destroyed while an earlier
        // event was handled.
        for (const auto& display : displays) {
            if (display) display->playAnimator = false;
        }
        InvokeEvent(OrvGameBase::EventName::AddCollactableToStack, engine::Arg(piece));
        for (const auto& display : displays) {
            if (display) display->playAnimator = true;
        }
    }
}

}  // namespace game
