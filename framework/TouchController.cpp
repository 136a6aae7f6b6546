/*
 * Reads the touches once per frame and passes each to a handler by its phase. The handlers keep
 * the per-finger state in isTouching and send a bus event only when that state allows it, so a
 * repeated begin or the end of a finger that was not accepted stays silent.
 */
#include "framework/TouchController.h"

#include "engine/runtime/Runtime.h"
#include "framework/Events.h"
#include "framework/RunState.h"

namespace OrvGameBase {

bool TouchController::IsTouchEnabled = true;

namespace {
[[maybe_unused]] const bool kRunState[] = {
    RunState::Owns("TouchController::IsTouchEnabled", TouchController::IsTouchEnabled, true),
};
}  // namespace

void TouchController::OnCreate() {
    GetRuntime().GetTime().targetFrameRate = 60;
    isTouching.clear();
}

void TouchController::OnFrame() {
    if (!IsTouchEnabled) return;
    const engine::TouchInput& input = GetRuntime().Input();
    for (int i = 0; i < input.TouchCount(); ++i) {
        const engine::Touch& touch = input.GetTouch(i);
        switch (touch.phase) {
            case engine::TouchPhase::Began:
                TouchBegin(touch.fingerId);
                break;
            case engine::TouchPhase::Ended:
                TouchEnd(touch.fingerId);
                break;
            case engine::TouchPhase::Moved:
            case engine::TouchPhase::Stationary:
                TouchHold(touch.fingerId);
                break;
            case engine::TouchPhase::Cancelled:
                break;
        }
    }
}

void TouchController::TouchBegin(int fingerId) {
    const engine::PointerOverUi& pointer = GetRuntime().GetPlatform().Pointer();
    // A refusal leaves isTouching and touchBeginSet unchanged, which is what lets TouchHold offer
    // the begin again in later frames.
    if (pointer.DispatcherActive() && pointer.IsPointerOverElement(0)) return;
    bool& touching = isTouching[fingerId];
    if (touching) return;
    touching = true;
    Events::InvokeEvent(EventName::TouchBegin, engine::Arg(fingerId));
    touchBeginSet = true;
}

void TouchController::TouchHold(int fingerId) {
    // If the offered begin is accepted, TouchBegin and TouchHold both go out in this frame, in
    // that order.
    if (!touchBeginSet) TouchBegin(fingerId);
    if (IsTouching(fingerId)) Events::InvokeEvent(EventName::TouchHold, engine::Arg(fingerId));
}

void TouchController::TouchEnd(int fingerId) {
    auto it = isTouching.find(fingerId);
    if (it == isTouching.end() || !it->second) return;
    // Cleared before the event, so a listener that looks at isTouching already sees the finger as
    // lifted.
    it->second = false;
    Events::InvokeEvent(EventName::TouchEnd, engine::Arg(fingerId));
    touchBeginSet = false;
}

bool TouchController::IsTouching(int fingerId) const {
    auto it = isTouching.find(fingerId);
    return it != isTouching.end() && it->second;
}

}  // namespace OrvGameBase
