/*
 * Turns the straight-line distance between a tracked object and the end point into the position of
 * a marker and the fill of an image. OnStart settles both objects and measures the starting
 * distance; only after that does OnAfterFrame let PlayerUpdate run, which scales the distance left
 * against it. The win event ends the updates through Stop.
 */
#include "game/ui/UIProgress.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/AnchoredRect.h"
#include "engine/ui/Image.h"
#include "game/mask/PlayerController.h"
#include "game/ui/CharacterList.h"

namespace game {

using OrvGameBase::EventName;

float UIProgress::Progress(float distance, float beginDistance) {
    // Guards the division below against a zero or tiny start distance.
    if (beginDistance <= 1e-6f) return 1.0f;
    // With a start distance of 200, 50 left gives 0.75 and 220 left gives -0.1.
    return std::min(1.0f - distance / beginDistance, 1.0f);
}

void UIProgress::OnEnabled() {
    AddEvent(EventName::PlayerWin, ORV_LISTENER(&UIProgress::Stop));
}

void UIProgress::OnStart() {
    // Without a tracked object set in the scene, follow the scene's first playable character
    // (its character setter); a scene without one follows the runner, the one object that
    // drives a PlayerController (both looked up once, here).
    if (!trackObject) {
        if (const CharacterList* setter = GetRuntime().FindComponent<CharacterList>()) {
            if (engine::SceneObject* first = setter->GetCharacter(0))
                trackObject = engine::Ref<engine::SceneObject>(first);
        } else if (auto* player = GetRuntime().FindComponent<PlayerController>()) {
            trackObject = engine::Ref<engine::SceneObject>(player->Owner());
        }
    }
    // A tagged object replaces an endPoint set beforehand, which is kept only when the tag finds
    // nothing.
    if (engine::SceneObject* end = GetRuntime().FindWithTag("EndPoint"))
        endPoint = engine::Ref<engine::SceneObject>(end);
    if (!trackObject || !endPoint) {
        engine::Log::Error("Assign track objects!");
        // measured_ stays false here, so OnAfterFrame never moves the bar.
        return;
    }
    beginDistance = glm::distance(trackObject->Position(), endPoint->Position());
    measured_ = true;
}

void UIProgress::OnAfterFrame() {
    if (measured_ && trackObject && endPoint) PlayerUpdate();
}

void UIProgress::PlayerUpdate() {
    const float d = glm::distance(trackObject->Position(), endPoint->Position());
    const float t = Progress(d, beginDistance);
    // Clamped at 0, so the marker waits at beginPos while the object is behind its start.
    if (engine::AnchoredRect* marker = playerIndicator.Alive())
        marker->anchoredPosition = beginPos + (endPos - beginPos) * std::max(t, 0.0f);
    if (engine::Image* fill = fillImage.Alive())
        fill->fillAmount = fillBegin + t * (fillMax - fillBegin);
}

void UIProgress::Stop(const engine::Arg&) {
    RemoveEvent(EventName::PlayerWin, ORV_LISTENER(&UIProgress::Stop));
    SetEnabled(false);
}

}  // namespace game
