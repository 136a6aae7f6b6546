/*
 * Turns each CoinEarned event into a burst of icon copies. PlayAnim takes the place and count from
 * the two statics, which the paying code must set before it adds the coins, and projects the place
 * onto the screen. Every copy then runs through a chain of tweens, each started by the end of the
 * one before: scatter, sideways leg, climb, destruction. The callbacks hold Refs and check them
 * again, since the icon, the copy or this component may be gone by the time a tween ends.
 */
#include "game/course/DiamondUIAnim.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/AnchoredRect.h"
#include "framework/RunState.h"
#include "game/course/UiFlight.h"

namespace game {

using OrvGameBase::EventName;

engine::Vec3 DiamondUIAnim::BeginWorldPosition = engine::Vec3(0.0f);
int DiamondUIAnim::InstantiateCount = 1;

namespace {
using OrvGameBase::RunState;
// The array exists for the calls in its initialiser, which hand both statics and their starting
// values to RunState as the program loads; the bools themselves are not read.
[[maybe_unused]] const bool kRunState[] = {
    RunState::Owns("DiamondUIAnim::BeginWorldPosition", DiamondUIAnim::BeginWorldPosition,
                   engine::Vec3(0.0f)),
    RunState::Owns("DiamondUIAnim::InstantiateCount", DiamondUIAnim::InstantiateCount, 1),
};
}  // namespace
DiamondUIAnim::BurstObserver DiamondUIAnim::burstObserver_;

namespace {
// Copy i waits a random time between 0 and i times this: the first leaves at once, the twentieth
// after at most 1.9 seconds.
constexpr float kStaggerPerCopy = 0.1f;
constexpr float kScatterRadius = 50.0f;
constexpr float kScatterSeconds = 0.2f;
constexpr float kFlightSeconds = 0.5f;
// Counted within kFlightSeconds, so the sideways leg gets 0.5 - 0.3 = 0.2 seconds. It has to stay
// below the whole flight time.
constexpr float kClimbSeconds = 0.3f;  // the last part of the flight, up to the icon

}  // namespace

void DiamondUIAnim::SetBurstObserver(BurstObserver observer) {
    // An empty function turns the reports off; PlayAnim tests for one before each call.
    burstObserver_ = std::move(observer);
}

void DiamondUIAnim::OnEnabled() {
    AddEvent(EventName::CoinEarned, ORV_LISTENER(&DiamondUIAnim::PlayAnim));
}

void DiamondUIAnim::OnStart() {
    mainCamera = engine::Ref<engine::Camera>(engine::Camera::Main(GetRuntime()));
    if (!uiIcon)
        engine::Log::Error("DiamondUIAnim on '" + Owner()->Name() +
                           "': field uiIcon: no icon set; coin bursts will not show");
}

void DiamondUIAnim::PlayAnim(const engine::Arg&) {
    // The count is used up before any early return. A bill worth 20 shows 20 copies, and a later
    // event whose sender sets no count shows one.
    const int count = InstantiateCount;
    InstantiateCount = 1;
    engine::SceneObject* icon = uiIcon.Get();
    if (!icon || icon->IsDestroyed() || count <= 0) {
        // A burst that cannot start is still reported, with 0 copies.
        if (burstObserver_) burstObserver_(0);
        return;
    }
    // The camera is looked up once; a scene that made its camera later gets it at the next
    // burst rather than never.
    if (!mainCamera) mainCamera = engine::Ref<engine::Camera>(engine::Camera::Main(GetRuntime()));
    // Without a camera the burst starts from the middle of the screen.
    engine::Vec2 v(0.5f);
    if (engine::Camera* cam = mainCamera.Get()) {
        const engine::Vec3 p = cam->WorldToViewportPoint(BeginWorldPosition);
        // A place beyond the edge of the view is pulled onto it: a viewport x of 1.3 becomes 1.0,
        // so the coins still start on screen.
        v = engine::Vec2(std::clamp(p.x, 0.0f, 1.0f), std::clamp(p.y, 0.0f, 1.0f));
    }

    engine::Runtime& rt = GetRuntime();
    engine::TweenService& tweens = rt.Tweens();
    engine::Random& random = GetRandom();
    for (int i = 0; i < count; ++i) {
        engine::SceneObject* copy = rt.Instantiate(*icon, Owner());
        auto* rect = copy->GetComponent<engine::AnchoredRect>();
        copy->SetLocalScale(engine::Vec3(0.0f));
        if (!rect) {
            rt.Destroy(copy);
            continue;
        }
        rect->anchoredPosition = engine::Vec2(0.0f);
        // With both anchors on the viewport point, an anchored position of zero lies exactly
        // there, and the scatter below is an offset from it.
        rect->anchorMin = v;
        rect->anchorMax = v;
        const float delay = random.Range(0.0f, static_cast<float>(i) * kStaggerPerCopy);
        // A uniform point inside the circle: the radius goes with the square root.
        const float angle = random.Range(0.0f, 6.2831853f);
        // A random value of 0.25 gives half the radius, 25, the circle that holds a quarter of the
        // area. Without the root the copies would crowd the centre.
        const float radius = kScatterRadius * std::sqrt(random.Value());
        const engine::Vec2 scatter(radius * std::cos(angle), radius * std::sin(angle));
        engine::Ref<engine::SceneObject> copyRef(copy);
        tweens.AnchorPos(rect, scatter, kScatterSeconds)
            .SetEase(engine::Ease::OutSine)
            .OnComplete([self = engine::Ref<DiamondUIAnim>(this), copyRef, delay] {
                engine::SceneObject* c = copyRef.Get();
                if (!c || c->IsDestroyed()) return;
                // With this component gone nobody can send the copy on, so it is destroyed through
                // its own runtime instead of staying on the canvas.
                if (DiamondUIAnim* burst = self.Get(); burst && !burst->IsDestroyed())
                    burst->FlyToIcon(c, delay);
                else if (engine::Runtime* r = c->GetRuntime())
                    r->Destroy(c);
            });
        tweens.ScaleUniform(copy, beginScale, kScatterSeconds).SetEase(engine::Ease::OutBack);
    }
    if (burstObserver_) burstObserver_(count);
}

void DiamondUIAnim::FlyToIcon(engine::SceneObject* copy, float delay) {
    engine::SceneObject* icon = uiIcon.Get();
    auto* rect = copy->GetComponent<engine::AnchoredRect>();
    engine::Runtime& rt = GetRuntime();
    if (!icon || icon->IsDestroyed() || !rect) {
        rt.Destroy(copy);
        return;
    }
    engine::TweenService& tweens = rt.Tweens();
    engine::Ref<engine::SceneObject> copyRef(copy);
    // Across to the icon's column first, then up it: the coins keep to the side of the screen
    // instead of crossing the middle, where the track ahead of the runner shows.
    const engine::Vec2 over = AnchoredPositionOver(*copy, *icon);
    // Only x changes on this leg; the copy keeps the height it scattered to.
    const engine::Vec2 side(over.x, rect->anchoredPosition.y);
    // Runs when the sideways leg ends. It works out the icon's position anew, so a climb still
    // ends on an icon that has moved in the meantime.
    auto land = [copyRef, iconRef = engine::Ref<engine::SceneObject>(icon)] {
        engine::SceneObject* c = copyRef.Get();
        if (!c || c->IsDestroyed()) return;
        engine::Runtime* r = c->GetRuntime();
        engine::SceneObject* i = iconRef.Get();
        auto* cr = c->GetComponent<engine::AnchoredRect>();
        if (!r) return;
        if (!i || i->IsDestroyed() || !cr) {
            r->Destroy(c);
            return;
        }
        r->Tweens()
            .AnchorPos(cr, AnchoredPositionOver(*c, *i), kClimbSeconds)
            .SetEase(engine::Ease::InSine)
            .OnComplete([copyRef] {
                if (engine::SceneObject* done = copyRef.Get(); done && !done->IsDestroyed())
                    if (engine::Runtime* rr = done->GetRuntime()) rr->Destroy(done);
            });
    };
    tweens.AnchorPos(rect, side, kFlightSeconds - kClimbSeconds)
        .SetDelay(delay)
        .SetEase(engine::Ease::OutSine)
        .OnComplete(land);
    // Shares the delay of the sideways leg and lasts for both legs, 0.2 + 0.3 seconds, so the copy
    // reaches the icon's size as it arrives.
    tweens.Scale(copy, icon->LocalScale(), kFlightSeconds)
        .SetDelay(delay)
        .SetEase(engine::Ease::InOutSine);
}

}  // namespace game
