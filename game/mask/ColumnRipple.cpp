#include "game/mask/ColumnRipple.h"

#include <glm/common.hpp>

#include "engine/core/SceneObject.h"
#include "engine/tween/Ease.h"

namespace game {

namespace {
// Delays are floats: a start due within this much counts as due (the tweens' own slack).
constexpr double kSlack = 1e-5;

float InOutSine(float t) {
    return engine::EaseCurves::Evaluate(engine::Ease::InOutSine, glm::clamp(t, 0.0f, 1.0f));
}
}  // namespace

void ColumnRipple::Queue(engine::SceneObject* node, const engine::Vec3& rest, float delaySeconds) {
    if (!node) return;
    auto it = slotOf_.find(node);
    // A slot whose node is gone belongs to an object that happens to share the address.
    if (it != slotOf_.end() && pulses_[it->second].node.Alive() != node) {
        pulses_[it->second] = Pulse{};
        pulses_[it->second].node = engine::Ref<engine::SceneObject>(node);
    }
    if (it == slotOf_.end()) {
        it = slotOf_.emplace(node, pulses_.size()).first;
        pulses_.push_back(Pulse{});
        pulses_.back().node = engine::Ref<engine::SceneObject>(node);
    }
    pulses_[it->second].queued.push_back(Start{clock_ + delaySeconds, rest});
}

void ColumnRipple::Advance(float dt) {
    clock_ += dt;
    for (size_t i = 0; i < pulses_.size();) {
        if (Apply(pulses_[i])) {
            ++i;
            continue;
        }
        slotOf_.erase(pulses_[i].node.Get());
        if (i + 1 != pulses_.size()) {
            pulses_[i] = std::move(pulses_.back());
            slotOf_[pulses_[i].node.Get()] = i;
        }
        pulses_.pop_back();
    }
}

bool ColumnRipple::Apply(Pulse& p) {
    engine::SceneObject* node = p.node.Alive();
    if (!node) return false;
    // The newest start that is due takes over from the scale the node has now; the older due
    // ones ran for no time at all since the last advance and are skipped.
    bool takeOver = false;
    while (!p.queued.empty() && p.queued.front().at <= clock_ + kSlack) {
        p.startedAt = p.queued.front().at;
        p.rest = p.queued.front().rest;
        p.queued.pop_front();
        takeOver = true;
    }
    if (takeOver) {
        p.running = true;
        p.from = node->LocalScale();
    }
    if (!p.running) return true;
    const auto elapsed = static_cast<float>(clock_ - p.startedAt);
    if (elapsed < kHalfSeconds) {
        node->SetLocalScale(
            glm::mix(p.from, engine::Vec3(kPeakScale), InOutSine(elapsed / kHalfSeconds)));
    } else if (elapsed < 2.0f * kHalfSeconds) {
        const float t = InOutSine((elapsed - kHalfSeconds) / kHalfSeconds);
        node->SetLocalScale(glm::mix(engine::Vec3(kPeakScale), p.rest, t));
    } else {
        node->SetLocalScale(p.rest);
        p.running = false;
    }
    return p.running || !p.queued.empty();
}

void ColumnRipple::Clear() {
    pulses_.clear();
    slotOf_.clear();
}

}  // namespace game
