#include "app/AutoplayScreens.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiInput.h"

namespace app {

namespace {

// A screen still fading in is not yet read: the player waits until it is fully shown.
constexpr float kShownAlpha = 0.99f;

}  // namespace

AutoplayScreens::AutoplayScreens(engine::Runtime& rt, std::unique_ptr<engine::InputSource> steering)
    : rt_(rt), steering_(std::move(steering)) {}

const std::vector<std::string>& AutoplayScreens::GoOnLabels() {
    static const std::vector<std::string> labels = {"NEXT", "RETRY"};
    return labels;
}

AutoplayScreens::Target AutoplayScreens::FindButton(engine::Runtime& rt,
                                                    const std::vector<std::string>& labels) {
    Target found;
    // The buttons come from the runtime's index by type; only a live one with a matching label
    // has its canvas laid out, so a frame without an end screen costs a few label reads.
    for (engine::Button* b : rt.FindComponents<engine::Button>()) {
        if (!b->IsLive()) continue;
        const engine::TextLabel* label = b->Owner()->GetComponentInChildren<engine::TextLabel>();
        if (!label || std::find(labels.begin(), labels.end(), label->text) == labels.end())
            continue;
        engine::Canvas* canvas = b->Owner()->GetComponentInParent<engine::Canvas>();
        if (!canvas || !canvas->IsLive() || canvas->renderMode != engine::CanvasMode::ScreenOverlay)
            continue;
        bool laidOut = false;
        engine::UiNode node;
        engine::CanvasLayout::Walk(*canvas, [&](const engine::UiNode& n) {
            if (n.object == b->Owner()) {
                node = n;
                laidOut = true;
            }
        });
        if (!laidOut) continue;
        Target t;
        t.button = b;
        t.centre = (node.rect.min + node.rect.max) * 0.5f * canvas->ScaleFactor();
        t.ready = node.alpha >= kShownAlpha && node.interactable && node.blocks && b->interactable;
        if (t.ready) {
            // Nothing else (an ad's panel, another screen) may lie over the button's centre.
            const engine::UiInput* ui = rt.FindService<engine::UiInput>();
            const engine::UiInput::Hit hit = ui ? ui->Raycast(t.centre) : engine::UiInput::Hit{};
            t.ready = hit.object && hit.interactable &&
                      hit.object->GetComponentInParent<engine::Button>() == b;
        }
        if (!found.button || (t.ready && !found.ready)) found = t;
    }
    return found;
}

void AutoplayScreens::Poll(long frame, double time, engine::TouchInput& out) {
    using engine::TouchPhase;
    if (tapBegan_ >= 0) {
        // A tap is a short press and release at one point, as a finger gives it.
        if (frame - tapBegan_ >= kTapFrames) {
            out.Add({0, TouchPhase::Ended, tapAt_, engine::Vec2(0.0f)});
            tapBegan_ = -1;
            readySince_ = -1;
        } else {
            out.Add({0, TouchPhase::Stationary, tapAt_, engine::Vec2(0.0f)});
        }
        return;
    }
    const Target target = FindButton(rt_, GoOnLabels());
    if (!target.button) {
        readySince_ = -1;
        steering_->Poll(frame, time, out);
        for (const engine::Touch& t : out.Touches()) {
            if (t.fingerId != 0) continue;
            fingerDown_ = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Cancelled;
            fingerAt_ = t.position;
        }
        return;
    }
    // A screen is up: the steering finger leaves the screen before the tap.
    if (fingerDown_) {
        fingerDown_ = false;
        out.Add({0, TouchPhase::Ended, fingerAt_, engine::Vec2(0.0f)});
        return;
    }
    if (!target.ready) {
        readySince_ = -1;
        return;
    }
    if (readySince_ < 0) readySince_ = frame;
    if (frame - readySince_ < kReactionFrames) return;
    tapBegan_ = frame;
    tapAt_ = target.centre;
    out.Add({0, TouchPhase::Began, tapAt_, engine::Vec2(0.0f)});
}

}  // namespace app
