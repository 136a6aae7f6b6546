/*
 * Runs a timing bar around a TapTiming meter. SetCalculations starts a task that turns the
 * player's distance from a target into the meter's value, frame by frame, for as long as the meter
 * waits for input. Show opens the input and resets colours, compliment and prompt;
 * DecisionComplete presents the result; Hide closes the input and fades the bar out. The
 * decisionSet flag links them: Show clears it, DecisionComplete sets it, and the task reads it to
 * see whether it still has to report a miss.
 */
#include "game/ui/CustomBar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/AnchoredRect.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "framework/Easings.h"
#include "framework/Events.h"
#include "framework/RunState.h"
#include "framework/TapTiming.h"

namespace game {

CustomBar* CustomBar::Instance = nullptr;

namespace {
using OrvGameBase::RunState;
[[maybe_unused]] const bool kRunState[] = {
    RunState::Owns("CustomBar::Instance", CustomBar::Instance, nullptr),
};
}  // namespace

namespace {
constexpr float kFadeSeconds = 0.25f;
constexpr float kPromptScale = 1.1f;
constexpr float kPromptSeconds = 0.4f;
constexpr float kPointerScale = 1.35f;
constexpr float kPointerSeconds = 0.175f;
constexpr float kComplimentScale = 1.2f;
constexpr float kComplimentTurn = 50.0f;
constexpr float kGreyed = 0.5f;
}  // namespace

void CustomBar::OnCreate() {
    Instance = this;
    // Records the colours before any tint. Tint multiplies these and not the current colour, so
    // greying twice gives 0.5 and not 0.25.
    for (const auto* list : {&red, &yellow, &green}) {
        for (const auto& ref : *list) {
            if (const engine::Image* image = ref.Alive()) {
                restColour_[image] = image->color;
                tint_[image] = 1.0f;
            }
        }
    }
}

void CustomBar::OnDestroyed() {
    ScriptBase::OnDestroyed();
    // Another bar may have become Instance since; its entry must survive the end of this one.
    if (Instance == this) Instance = nullptr;
}

// Collects all problems instead of stopping at the first. The colour lists, pointer and blackBG
// are not checked, since the code copes with them being empty.
std::vector<engine::FieldProblem> CustomBar::CheckFields() const {
    std::vector<engine::FieldProblem> out;
    if (!tapTiming) {
        out.push_back({"tapTiming", "a timing meter is required"});
    } else if (tapTiming->tapType != OrvGameBase::TapTiming::TapType::Custom) {
        out.push_back({"tapTiming", "the meter's tapType must be Custom (5), got " +
                                        std::to_string(static_cast<int>(tapTiming->tapType))});
    }
    if (!point1Transform) out.push_back({"point1Transform", "the first end marker is required"});
    if (!point2Transform) out.push_back({"point2Transform", "the second end marker is required"});
    if (!compliment) out.push_back({"compliment", "the compliment holder is required"});
    if (!tapTo) out.push_back({"tapTo", "the tap-to prompt is required"});
    return out;
}

void CustomBar::SetBarPosition(float position) {
    // At 0 the markers stand at their begin and end positions, at 1 both reach the zero offset.
    // With a begin x of -200, a position of 0.25 gives -150.
    const float p = std::clamp(position, 0.0f, 1.0f);
    if (engine::AnchoredRect* a = point1Transform.Alive())
        a->anchoredPosition = beginAnchorPos * (1.0f - p);
    if (engine::AnchoredRect* b = point2Transform.Alive())
        b->anchoredPosition = endAnchorPos * (1.0f - p);
}

void CustomBar::SetTapTimingValue(float val) {
    if (OrvGameBase::TapTiming* meter = tapTiming.Alive()) meter->CustomValueSet(val);
}

void CustomBar::SetText(const std::string& s) {
    engine::SceneObject* prompt = tapTo.Alive();
    engine::TextLabel* label =
        prompt ? prompt->GetComponentInChildren<engine::TextLabel>(true) : nullptr;
    if (label) label->SetText(s);
}

void CustomBar::SetEvent(const OrvGameBase::FloatEvent& customEventSet) {
    if (OrvGameBase::TapTiming* meter = tapTiming.Alive())
        meter->SetCustomDecisionCompleteEvent(customEventSet);
}

void CustomBar::StartOver() {
    if (OrvGameBase::TapTiming* meter = tapTiming.Alive()) meter->Startover();
}

float CustomBar::DistanceValue(float distance, float maxDistance, float buffer) {
    // The test below is written as a negation so that a NaN range also takes the early return.
    const float range = maxDistance - buffer;
    // No fall-off range to spread the value over: full within the buffer, none beyond.
    if (!(range > 0.0f)) return distance <= buffer ? 1.0f : 0.0f;
    // With maxDistance 12 and buffer 2, a distance of 7 gives x = 5 and 1 - 5 / 10 = 0.5 before
    // easing. Up to 2 the input to the easing is 1, from 12 on it is 0.
    const float x = std::max(distance, buffer) - buffer;
    return OrvGameBase::Easings::EaseInSine(1.0f - std::min(x, range) / range);
}

void CustomBar::SetCalculations(engine::SceneObject* player, const engine::Vec3& target,
                                float maxDistance, float buffer,
                                const OrvGameBase::FloatEvent* customEventSet) {
    StartOver();
    if (customEventSet) SetEvent(*customEventSet);
    // Cleared for the new run, so StopOnZero has to be called after SetCalculations to have an
    // effect.
    stopOnZero = false;
    // Two tasks at once would both write to the meter.
    StopTask(barTask);
    // Only logs: the task still starts, and DistanceValue then works as a plain step at the
    // buffer.
    if (!(maxDistance > buffer)) {
        engine::Log::Error("CustomBar '" + Owner()->Name() + "': maxDistance (" +
                           std::to_string(maxDistance) + ") must exceed buffer (" +
                           std::to_string(buffer) +
                           "); the bar reads 1 within the buffer and 0 beyond it");
    }
    barTask =
        StartTask(BarTask(engine::Ref<engine::SceneObject>(player), target, maxDistance, buffer));
}

// The parameters are taken by value because the coroutine outlives the call that starts it;
// references could dangle after the first wait.
engine::TimedTask CustomBar::BarTask(engine::Ref<engine::SceneObject> player, engine::Vec3 target,
                                     float maxDistance, float buffer) {
    for (;;) {
        // Both are looked up again on each pass, since either can be destroyed between frames. The
        // meter must already be waiting for input on the first pass, or the task ends at once.
        OrvGameBase::TapTiming* meter = tapTiming.Alive();
        engine::SceneObject* who = player.Alive();
        if (!meter || !meter->isWaitingInput || !who) co_return;
        const float value =
            DistanceValue(glm::length(who->Position() - target), maxDistance, buffer);
        meter->CustomValueSet(value);
        // The exact comparison can work because DistanceValue caps x at the range, so the input to
        // the easing is exactly 0 from maxDistance on.
        if (value == 0.0f && stopOnZero) {
            stopOnZero = false;
            Hide(0.0f);
            // Without a decision so far, the bar reports the miss itself with a value of 0. Hide
            // leaves decisionSet alone, so the flag still holds the right answer here.
            if (!decisionSet) {
                OrvGameBase::Events::InvokeEvent(OrvGameBase::EventName::TapTimingDecisionComplete,
                                                 engine::Arg(0.0f));
            }
            co_return;
        }
        co_await engine::EndOfFrame();
    }
}

void CustomBar::StopOnZero() {
    stopOnZero = true;
}

void CustomBar::Tint(const std::vector<engine::Ref<engine::Image>>& images, float tint) {
    for (const auto& ref : images) {
        engine::Image* image = ref.Alive();
        if (!image) continue;
        auto rest = restColour_.find(image);
        // An image first met here, after OnCreate, has its present colour taken as its rest
        // colour.
        if (rest == restColour_.end()) rest = restColour_.emplace(image, image->color).first;
        const engine::Rgba base = rest->second;
        // Alpha is kept, so a tint darkens the image without making it more transparent.
        image->color = engine::Rgba{base.r * tint, base.g * tint, base.b * tint, base.a};
        tint_[image] = tint;
    }
}

// An image that was never recorded reads as 1, which means untinted.
float CustomBar::TintOf(const engine::Image* image) const {
    auto it = tint_.find(image);
    return it == tint_.end() ? 1.0f : it->second;
}

void CustomBar::FadeGroup(engine::CanvasGroup* group, float to, float delay) {
    if (!group) return;
    engine::TweenService& tweens = GetRuntime().Tweens();
    // A fade replaces the one still running (a Show right after a delayed Hide stays shown).
    tweens.KillAlpha(group);
    tweens.Fade(group, to, kFadeSeconds).SetDelay(delay);
}

void CustomBar::Show() {
    if (engine::SceneObject* prompt = tapTo.Alive()) prompt->SetActive(true);
    if (OrvGameBase::TapTiming* meter = tapTiming.Alive()) meter->ActivateInput();
    decisionSet = false;
    Tint(red, 1.0f);
    Tint(yellow, 1.0f);
    Tint(green, 1.0f);
    if (engine::CanvasGroup* holder = compliment.Alive()) {
        holder->alpha = 0.0f;
        engine::SceneObject* o = holder->Owner();
        // Starts at 1 because outcomes run from 1 to 3 and DecisionComplete uses them as child
        // indices; child 0 is left as it is.
        for (size_t i = 1; i < o->ChildCount(); ++i)
            o->Child(i)->SetActive(false);
    }
    FadeGroup(GetComponent<engine::CanvasGroup>(), 1.0f, 0.0f);
    FadeGroup(blackBG.Alive(), 1.0f, 0.0f);
    if (engine::SceneObject* prompt = tapTo.Alive()) {
        engine::TweenService& tweens = GetRuntime().Tweens();
        // A pulse from an earlier Show loops without end and may have left the prompt between
        // sizes, so it is killed and the scale reset first.
        tweens.Kill(prompt);
        prompt->SetLocalScale(engine::Vec3(1.0f));
        tweens.ScaleUniform(prompt, kPromptScale, kPromptSeconds)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
    // Shown again before the prompt was dismissed: one subscription, not two.
    RemoveEvent(OrvGameBase::EventName::TouchBegin, ORV_LISTENER(&CustomBar::HideTapTo));
    AddEvent(OrvGameBase::EventName::TouchBegin, ORV_LISTENER(&CustomBar::HideTapTo));
}

// Unsubscribes itself, so one touch dismisses the prompt until the next Show.
void CustomBar::HideTapTo(const engine::Arg&) {
    RemoveEvent(OrvGameBase::EventName::TouchBegin, ORV_LISTENER(&CustomBar::HideTapTo));
    if (engine::SceneObject* prompt = tapTo.Alive()) {
        GetRuntime().Tweens().Kill(prompt);
        prompt->SetActive(false);
    }
}

// Input closes at once; the delay holds back only the fades. The prompt is not touched here and
// goes with HideTapTo.
void CustomBar::Hide(float delay) {
    if (OrvGameBase::TapTiming* meter = tapTiming.Alive()) meter->DeactivateInput();
    FadeGroup(GetComponent<engine::CanvasGroup>(), 0.0f, delay);
    FadeGroup(blackBG.Alive(), 0.0f, delay);
}

// Gives 1 for green, 2 for yellow and 3 for red. The comparisons are strict, so a value equal to
// kGreenAbove is still yellow.
int CustomBar::Outcome(float val) {
    if (val > kGreenAbove) return 1;
    if (val > kYellowAbove) return 2;
    return 3;
}

void CustomBar::DecisionComplete(float val) {
    decisionSet = true;
    const int outcome = Outcome(val);
    // Greys the two colours that were not hit; the third keeps the full tint that Show gave it.
    if (outcome == 1) {
        Tint(red, kGreyed);
        Tint(yellow, kGreyed);
    } else if (outcome == 2) {
        Tint(red, kGreyed);
        Tint(green, kGreyed);
    } else {
        Tint(yellow, kGreyed);
        Tint(green, kGreyed);
    }
    engine::TweenService& tweens = GetRuntime().Tweens();
    engine::CanvasGroup* holder = compliment.Alive();
    // A holder with fewer children than outcomes shows no compliment for the missing ones instead
    // of reading past the end.
    if (holder && static_cast<size_t>(outcome) < holder->Owner()->ChildCount())
        holder->Owner()->Child(static_cast<size_t>(outcome))->SetActive(true);
    for (const auto& ref : pointer) {
        if (engine::SceneObject* p = ref.Alive()) {
            tweens.ScaleUniform(p, kPointerScale, kPointerSeconds)
                .SetLoops(2, engine::LoopType::Yoyo)
                .SetEase(engine::Ease::InSine);
        }
    }
    // Without a holder the tints and the pointer pulse above have still been applied.
    if (!holder) return;
    engine::SceneObject* o = holder->Owner();
    // Sets the opening pose, invisible, 1.2 times the size and turned by 50, from which the tweens
    // below bring it to rest.
    holder->alpha = 0.0f;
    o->SetLocalScale(engine::Vec3(kComplimentScale));
    o->SetLocalEuler(engine::Vec3(0.0f, 0.0f, kComplimentTurn));
    // Tweens left from an earlier result would pull at the same alpha, scale and rotation, so they
    // go before the new ones start.
    tweens.KillAlpha(holder);
    tweens.Kill(o);
    tweens.Fade(holder, 1.0f, kFadeSeconds);
    tweens.ScaleUniform(o, 1.0f, kFadeSeconds).SetEase(engine::Ease::OutBack);
    tweens.LocalRotate(o, engine::Vec3(0.0f), kFadeSeconds).SetEase(engine::Ease::OutBack);
}

}  // namespace game
