#pragma once
// ColumnRipple: the scale pulses that run down the mask column when it grows. Each pulse
// grows a mask to the peak scale and brings it back to its rest scale; a newer pulse of the
// same mask takes over from wherever the older one has got to when its delay is over.
//
// One driver for the whole column keeps the cost of a growing column linear: a pick-up
// queues one start per mask (a time and a rest scale), where a tween per mask per pick-up
// left about N²/2 tweens alive for a column of N masks.
#include <deque>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
}

namespace game {

class ColumnRipple {
public:
    static constexpr float kPeakScale = 1.2f;
    static constexpr float kHalfSeconds = 0.15f;  // up, then the same back down (in-out sine)

    // Queues a pulse of `node` starting `delaySeconds` from now, returning it to `rest`.
    void Queue(engine::SceneObject* node, const engine::Vec3& rest, float delaySeconds);
    // Moves every queued or running pulse on by `dt` seconds and applies the scales.
    void Advance(float dt);
    // Masks with a queued or running pulse.
    size_t Busy() const { return pulses_.size(); }
    void Clear();

private:
    struct Start {
        double at;
        engine::Vec3 rest;
    };
    struct Pulse {
        engine::Ref<engine::SceneObject> node;
        std::deque<Start> queued;  // in start order
        bool running = false;
        double startedAt = 0.0;
        engine::Vec3 from{1.0f};
        engine::Vec3 rest{1.0f};
    };
    // False once the pulse is over (or its node is gone).
    bool Apply(Pulse& p);

    double clock_ = 0.0;
    std::vector<Pulse> pulses_;
    std::unordered_map<const engine::SceneObject*, size_t> slotOf_;
};

}  // namespace game
