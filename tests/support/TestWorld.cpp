#include "tests/support/TestWorld.h"

#include <algorithm>

#include "game/GameTypes.h"

namespace testsupport {

void ScriptedTouches::Poll(long, double, engine::TouchInput& out) {
    std::vector<engine::Touch> frame;
    for (const auto& t : queued_) frame.push_back(t);
    queued_.clear();
    // Fingers still down without news this frame are stationary.
    for (const auto& d : down_) {
        const bool given = std::any_of(frame.begin(), frame.end(),
                                       [&](const engine::Touch& t) { return t.fingerId == d.fingerId; });
        if (!given) {
            engine::Touch still = d;
            still.phase = engine::TouchPhase::Stationary;
            frame.push_back(still);
        }
    }
    for (const auto& t : frame) {
        out.Add(t);
        auto it = std::find_if(down_.begin(), down_.end(),
                               [&](const engine::Touch& d) { return d.fingerId == t.fingerId; });
        const bool lifted =
            t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Cancelled;
        if (lifted) {
            if (it != down_.end()) down_.erase(it);
        } else if (it != down_.end()) {
            *it = t;
        } else {
            down_.push_back(t);
        }
    }
}

TestWorld::TestWorld(engine::RuntimeConfig config) {
    game::RegisterGameTypes();
    log_ = std::make_unique<engine::LogCapture>();
    runtime_ = std::make_unique<engine::Runtime>(std::move(config));
    auto touches = std::make_unique<ScriptedTouches>();
    touches_ = touches.get();
    runtime_->SetInputSource(std::move(touches));
}

TestWorld::~TestWorld() {
    runtime_.reset();
    log_.reset();
}

}  // namespace testsupport
