#pragma once
// Touches from a script, for headless runs and tests. A line gives when (a frame number or a
// time in seconds since the start), the finger, the phase and the pixel position:
//     frame 12 0 began 270 300
//     time 1.5 0 moved 300 300
//     frame 40 0 ended 300 300
// Blank lines and lines starting with '#' are skipped. Between its events a finger that is down
// reports "stationary" every frame, as a phone does.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/input/TouchInput.h"

namespace engine {

class ScriptedInput final : public InputSource {
public:
    struct Event {
        bool atTime = false;  // false: at frame `frame`
        long frame = 0;
        double time = 0.0;
        Touch touch;
    };

    ScriptedInput() = default;
    explicit ScriptedInput(std::vector<Event> events);
    // Parses a script; throws std::invalid_argument naming the line for a bad one.
    static std::vector<Event> Parse(const std::string& text, const std::string& sourceName);

    // A touch for the next frame polled (tests, the bot).
    void Inject(int finger, TouchPhase phase, Vec2 position);
    void Poll(long frame, double time, TouchInput& out) override;
    bool Finished() const { return next_ >= events_.size() && injected_.empty(); }

private:
    struct FrameTouches {
        std::vector<Touch> touches;
        std::unordered_map<int, size_t> indexOf;  // finger id -> index in touches
    };
    void Deliver(const Touch& t, FrameTouches& frame);

    std::vector<Event> events_;
    size_t next_ = 0;
    std::vector<Touch> injected_;
    std::vector<Touch> down_;                    // fingers down, in the order they went down
    std::unordered_map<int, size_t> downIndex_;  // finger id -> index in down_
};

}  // namespace engine
