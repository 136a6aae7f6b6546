#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace engine {

namespace {
bool ParsePhase(const std::string& word, TouchPhase& out) {
    static const std::pair<const char*, TouchPhase> kPhases[] = {
        {"began", TouchPhase::Began},
        {"moved", TouchPhase::Moved},
        {"stationary", TouchPhase::Stationary},
        {"ended", TouchPhase::Ended},
        {"cancelled", TouchPhase::Cancelled}};
    for (const auto& [name, phase] : kPhases) {
        if (word == name) {
            out = phase;
            return true;
        }
    }
    return false;
}
}  // namespace

ScriptedInput::ScriptedInput(std::vector<Event> events) : events_(std::move(events)) {
    // Stable: events for the same moment keep their script order.
    std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) {
        if (a.atTime != b.atTime) return false;
        return a.atTime ? a.time < b.time : a.frame < b.frame;
    });
}

std::vector<ScriptedInput::Event> ScriptedInput::Parse(const std::string& text,
                                                       const std::string& sourceName) {
    std::vector<Event> events;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream words(line);
        std::string when, phase, extra;
        double at = 0;
        int finger = 0;
        float x = 0, y = 0;
        auto fail = [&](const std::string& why) {
            throw std::invalid_argument(sourceName + ":" + std::to_string(lineNo) + ": " + why +
                                        " (expected: frame N|time T finger phase x y)");
        };
        if (!(words >> when >> at >> finger >> phase >> x >> y)) fail("incomplete line");
        if (words >> extra) fail("unexpected '" + extra + "'");
        Event e;
        if (when == "frame") {
            if (at < 0 || at != static_cast<double>(static_cast<long>(at)))
                fail("bad frame number");
            e.frame = static_cast<long>(at);
        } else if (when == "time") {
            if (at < 0) fail("negative time");
            e.atTime = true;
            e.time = at;
        } else {
            fail("'" + when + "' is neither frame nor time");
        }
        if (finger < 0) fail("negative finger id");
        if (!ParsePhase(phase, e.touch.phase)) fail("unknown phase '" + phase + "'");
        e.touch.fingerId = finger;
        e.touch.position = Vec2(x, y);
        events.push_back(e);
    }
    return events;
}

void ScriptedInput::Inject(int finger, TouchPhase phase, Vec2 position) {
    injected_.push_back(Touch{finger, phase, position, {}});
}

void ScriptedInput::Deliver(const Touch& t, std::vector<Touch>& frame) {
    // One report per finger per frame: a later event of the same frame replaces an earlier
    // one, except that an end always wins over a move.
    auto same = std::find_if(frame.begin(), frame.end(),
                             [&](const Touch& f) { return f.fingerId == t.fingerId; });
    if (same != frame.end()) {
        if (same->phase == TouchPhase::Began && t.phase != TouchPhase::Ended &&
            t.phase != TouchPhase::Cancelled) {
            same->position = t.position;  // keep the began phase, take the newer position
            return;
        }
        *same = t;
        return;
    }
    frame.push_back(t);
}

void ScriptedInput::Poll(long frame, double time, TouchInput& out) {
    std::vector<Touch> touches;
    while (next_ < events_.size()) {
        const Event& e = events_[next_];
        const bool due = e.atTime ? e.time <= time + 1e-9 : e.frame <= frame;
        if (!due) break;
        Deliver(e.touch, touches);
        ++next_;
    }
    for (const Touch& t : injected_)
        Deliver(t, touches);
    injected_.clear();
    for (const Touch& d : down_) {
        const bool given = std::any_of(touches.begin(), touches.end(),
                                       [&](const Touch& t) { return t.fingerId == d.fingerId; });
        if (!given) {
            Touch still = d;
            still.phase = TouchPhase::Stationary;
            still.deltaPosition = Vec2(0.0f);
            touches.push_back(still);
        }
    }
    for (Touch& t : touches) {
        auto it = std::find_if(down_.begin(), down_.end(),
                               [&](const Touch& d) { return d.fingerId == t.fingerId; });
        if (it != down_.end()) t.deltaPosition = t.position - it->position;
        const bool lifted = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled;
        if (lifted) {
            if (it != down_.end()) down_.erase(it);
        } else if (it != down_.end()) {
            *it = t;
        } else {
            down_.push_back(t);
        }
        out.Add(t);
    }
}

}  // namespace engine
