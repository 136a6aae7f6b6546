#include "framework/MultiTouchHandler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/runtime/Runtime.h"
#include "framework/Events.h"
#include "framework/RunState.h"

namespace OrvGameBase {

engine::Vec2 MultiTouchHandler::beginPosition{0.0f};
engine::Vec2 MultiTouchHandler::currentPosition{0.0f};
engine::Vec2 MultiTouchHandler::previousPosition{0.0f};
float MultiTouchHandler::touchEndSpeed = 0.0f;
float MultiTouchHandler::screenSpaceRatio = 0.0f;

namespace {
[[maybe_unused]] const bool kRunState[] = {
    RunState::Owns("MultiTouchHandler::beginPosition", MultiTouchHandler::beginPosition,
                   engine::Vec2(0.0f)),
    RunState::Owns("MultiTouchHandler::currentPosition", MultiTouchHandler::currentPosition,
                   engine::Vec2(0.0f)),
    RunState::Owns("MultiTouchHandler::previousPosition", MultiTouchHandler::previousPosition,
                   engine::Vec2(0.0f)),
    RunState::Owns("MultiTouchHandler::touchEndSpeed", MultiTouchHandler::touchEndSpeed, 0.0f),
    RunState::Owns("MultiTouchHandler::screenSpaceRatio", MultiTouchHandler::screenSpaceRatio,
                   0.0f),
};
}  // namespace

namespace {
// Height of the reference screen the speed measure is scaled to.
constexpr float kReferenceHeight = 2688.0f;
constexpr float kSpeedScale = 0.2f;
// About this many seconds of held frames before the reference point starts to trail.
constexpr float kTrailSeconds = 0.85f;
constexpr float kTrailDistance = 0.05f;  // fraction of the screen width
constexpr float kHoldSeconds = 0.2f;
constexpr float kActivateDelay = 0.1f;
constexpr size_t kSpeedPositions = 5;
}  // namespace

void MultiTouchHandler::OnEnabled() {
    beginPositionQueue.clear();
    const int height = GetRuntime().Input().ScreenHeight();
    screenSpaceRatio =
        height > 0 ? kReferenceHeight / static_cast<float>(height) * kSpeedScale : 0.0f;
    AddEvent(EventName::TouchBegin, ORV_LISTENER(&MultiTouchHandler::TouchBegin));
    AddEvent(EventName::TouchHold, ORV_LISTENER(&MultiTouchHandler::TouchHold));
    AddEvent(EventName::TouchEnd, ORV_LISTENER(&MultiTouchHandler::TouchEnd));
    AddEvent(EventName::LevelBegin, ORV_LISTENER(&MultiTouchHandler::ActivateInput));
    AddEvent(EventName::LevelEnd, ORV_LISTENER(&MultiTouchHandler::DeactivateInput));
}

float MultiTouchHandler::ScreenWidth() const {
    return static_cast<float>(std::max(GetRuntime().Input().ScreenWidth(), 1));
}

std::optional<engine::Touch> MultiTouchHandler::GetTouchByFinger(int fingerId) const {
    const engine::TouchInput& input = GetRuntime().Input();
    if (const engine::Touch* t = input.Find(fingerId)) return *t;
    const auto& touches = input.Touches();
    if (!touches.empty()) return touches.front();
    return std::nullopt;
}

engine::Vec2 MultiTouchHandler::PositionOf(int fingerId) const {
    // With no finger down the last known position stands.
    if (auto touch = GetTouchByFinger(fingerId)) return touch->position;
    return currentPosition;
}

void MultiTouchHandler::TouchBegin(const engine::Arg& arg) {
    const auto finger = arg.As<int>();
    if (!finger) return;
    activeFinger = *finger;
    beginTime = static_cast<float>(GetTime().unscaledTime);
    beginPosition = PositionOf(activeFinger);
    currentPosition = beginPosition;
    previousPosition = beginPosition;
    beginPositionQueue.clear();
}

void MultiTouchHandler::TouchHold(const engine::Arg& arg) {
    const auto finger = arg.As<int>();
    if (!finger || *finger != activeFinger || !inputActive) return;
    previousPosition = currentPosition;
    const engine::Vec2 p = PositionOf(activeFinger);
    beginPositionQueue.push_back(p);
    // A frame of zero length (time stopped) gives no frame count to compare with: no trailing.
    const float dt = GetTime().frameTime;
    // Past the window the oldest position leaves the queue either way (one per frame); it
    // becomes the reference only when it lies far enough from it. Keeping a near one instead
    // would hold the window at the touch's first frames for good, and the reference would
    // never trail.
    if (dt > 0.0f && static_cast<float>(beginPositionQueue.size()) > kTrailSeconds / dt) {
        const engine::Vec2 oldest = beginPositionQueue.front();
        beginPositionQueue.pop_front();
        if (glm::length(oldest - beginPosition) > kTrailDistance * ScreenWidth())
            beginPosition = oldest;
    }
    Events::InvokeEvent(EventName::PlayerInputActive, engine::Arg(CalculateTouch(activeFinger)));
}

void MultiTouchHandler::TouchEnd(const engine::Arg& arg) {
    const auto finger = arg.As<int>();
    if (!finger || *finger != activeFinger || !inputActive) return;
    touchEndSpeed = EndSpeed();
    Events::InvokeEvent(EventName::PlayerInputDecided, engine::Arg(CalculateTouch(activeFinger)));
}

float MultiTouchHandler::EndSpeed() {
    const size_t n = beginPositionQueue.size();
    // A touch without a held frame has no movement to measure (0 / 0): it reads as still.
    if (n == 0) return 0.0f;
    while (beginPositionQueue.size() > kSpeedPositions)
        beginPositionQueue.pop_front();
    float sum = 0.0f;
    for (size_t i = 1; i < beginPositionQueue.size(); ++i)
        sum += glm::length(beginPositionQueue[i] - beginPositionQueue[i - 1]);
    const engine::Vec2 last = beginPositionQueue.back();
    beginPositionQueue.clear();
    beginPositionQueue.push_back(last);
    return sum / static_cast<float>(n) * screenSpaceRatio;
}

TouchType MultiTouchHandler::CalculateTouch(int intFinger) {
    previousPosition = currentPosition;
    currentPosition = PositionOf(intFinger);
    const engine::Vec2 d = currentPosition - beginPosition;
    const float length = glm::length(d);
    if (length / ScreenWidth() < minSwipeMagnitude) {
        const double held = GetTime().unscaledTime - static_cast<double>(beginTime);
        return held > kHoldSeconds ? TouchType::TapAndHold : TouchType::Tap;
    }
    const engine::Vec2 u = length <= 0.00001f ? engine::Vec2(0.0f) : d / length;
    // Ties go to the direction tested first: exactly 45 degrees up and right is up.
    float best = std::max(u.y, 0.5f);
    TouchType result = u.y > 0.5f ? TouchType::SwipeUp : TouchType::Tap;
    const struct {
        float dot;
        TouchType type;
    } others[] = {
        {-u.y, TouchType::SwipeDown}, {u.x, TouchType::SwipeRight}, {-u.x, TouchType::SwipeLeft}};
    for (const auto& o : others) {
        if (o.dot > best) {
            best = o.dot;
            result = o.type;
        }
    }
    return result;
}

void MultiTouchHandler::ActivateInput(const engine::Arg&) {
    CallLater("ActivateInvoke", kActivateDelay);
}

void MultiTouchHandler::ActivateInvoke() {
    inputActive = true;
}

void MultiTouchHandler::DeactivateInput(const engine::Arg&) {
    inputActive = false;
}

}  // namespace OrvGameBase
