/*
 * Plays back touches from a text script, mixed with touches injected by code, as per-frame touch
 * input. Parse turns each script line into an event or throws with its place in the text; the
 * constructor sorts the events and Poll consumes them from the front through next_. Within one
 * Poll, reports are first merged to one per finger, then held fingers are filled in, and last the
 * movement is worked out against down_. That list and its index downIndex_ carry the fingers over
 * to the next Poll.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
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

// A whole number >= 0 written with digits only; none for anything else (signs, fractions,
// trailing characters, values beyond a long).
std::optional<long> WholeNumber(const std::string& word) {
    long value = 0;
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    // from_chars reads a minus sign and stops at the first character it cannot use: "-5" fails on
    // the value, "3.5" because the end is not reached, and an empty word on ec.
    if (ec != std::errc() || ptr != end || value < 0) return std::nullopt;
    return value;
}

// A finite number that takes the whole word.
std::optional<double> Number(const std::string& word) {
    double value = 0;
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    // from_chars also accepts "inf" and "nan", which would spoil later position arithmetic and
    // time comparisons, so they are refused.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A bad word as shown in a message: long ones are cut.
std::string Shown(const std::string& word) {
    return word.size() > 24 ? word.substr(0, 21) + "..." : word;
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
        // Always throws, so the code after a failed check can read the optionals without testing
        // them again.
        auto fail = [&](const std::string& why) {
            throw std::invalid_argument(sourceName + ":" + std::to_string(lineNo) + ": " + why +
                                        " (expected: frame N|time T finger phase x y)");
        };
        std::istringstream wordStream(line);
        std::vector<std::string> words;
        for (std::string w; wordStream >> w;)
            words.push_back(w);
        static const char* const kFields[] = {
            "'frame' or 'time'", "frame number or time", "finger id", "phase", "x", "y"};
        // The number of words found is the index of the first absent field: three words give
        // kFields[3], the phase.
        if (words.size() < std::size(kFields))
            fail("missing the " + std::string(kFields[words.size()]));
        if (words.size() > std::size(kFields))
            fail("unexpected '" + words[std::size(kFields)] + "'");
        Event e;
        const std::string& when = words[0];
        if (when == "frame") {
            const auto frame = WholeNumber(words[1]);
            if (!frame) fail("frame number '" + Shown(words[1]) + "' is not a whole number");
            e.frame = *frame;
        } else if (when == "time") {
            const auto time = Number(words[1]);
            if (!time || *time < 0)
                fail("time '" + Shown(words[1]) + "' is not a number of seconds ≥ 0");
            e.atTime = true;
            e.time = *time;
        } else {
            fail("'" + Shown(when) + "' is neither frame nor time");
        }
        const auto finger = WholeNumber(words[2]);
        if (!finger || *finger > std::numeric_limits<int>::max())
            fail("finger id '" + Shown(words[2]) + "' is not a whole number");
        if (!ParsePhase(words[3], e.touch.phase))
            fail("unknown phase '" + Shown(words[3]) +
                 "' (began, moved, stationary, ended or cancelled)");
        const auto x = Number(words[4]);
        if (!x) fail("x '" + Shown(words[4]) + "' is not a number");
        const auto y = Number(words[5]);
        if (!y) fail("y '" + Shown(words[5]) + "' is not a number");
        e.touch.fingerId = static_cast<int>(*finger);
        e.touch.position = Vec2(static_cast<float>(*x), static_cast<float>(*y));
        events.push_back(e);
    }
    return events;
}

// The touch waits until the next Poll, which takes it after the script's due events.
void ScriptedInput::Inject(int finger, TouchPhase phase, Vec2 position) {
    injected_.push_back(Touch{finger, phase, position, {}});
}

void ScriptedInput::Deliver(const Touch& t, FrameTouches& frame) {
    // One report per finger per frame: a later event of the same frame replaces an earlier
    // one, except that an end always wins over a move.
    const auto [at, fresh] = frame.indexOf.try_emplace(t.fingerId, frame.touches.size());
    // The index was stored as the list's size before adding, so the touch must be appended right
    // here for map and list to agree.
    if (fresh) {
        frame.touches.push_back(t);
        return;
    }
    Touch& same = frame.touches[at->second];
    // A finger that goes down and moves in one frame must still be seen as Began; if it goes down
    // and lifts, the end replaces the start and only that is reported.
    if (same.phase == TouchPhase::Began && t.phase != TouchPhase::Ended &&
        t.phase != TouchPhase::Cancelled) {
        same.position = t.position;  // keep the began phase, take the newer position
        return;
    }
    same = t;
}

void ScriptedInput::Poll(long frame, double time, TouchInput& out) {
    // Fingers are looked up by id through maps, so a frame costs time in proportion to its
    // touches, however many fingers are down.
    FrameTouches now;
    while (next_ < events_.size()) {
        const Event& e = events_[next_];
        // The tolerance absorbs rounding in summed frame times: ten steps of 0.1 add up to just
        // under 1.0, yet an event at 1.0 is due. Comparing with <= also delivers events whose
        // exact frame was never polled.
        const bool due = e.atTime ? e.time <= time + 1e-9 : e.frame <= frame;
        if (!due) break;
        Deliver(e.touch, now);
        ++next_;
    }
    for (const Touch& t : injected_)
        Deliver(t, now);
    injected_.clear();
    for (const Touch& d : down_) {
        if (now.indexOf.count(d.fingerId) != 0) continue;
        Touch still = d;
        still.phase = TouchPhase::Stationary;
        still.deltaPosition = Vec2(0.0f);
        now.indexOf.emplace(still.fingerId, now.touches.size());
        now.touches.push_back(still);
    }
    bool anyLifted = false;
    for (Touch& t : now.touches) {
        const auto it = downIndex_.find(t.fingerId);
        const bool lifted = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled;
        if (it != downIndex_.end()) {
            Touch& was = down_[it->second];
            // The delta must be taken before `was` is overwritten: from x 100 to 110 it is 10. The
            // copy also stores the phase, by which the removal below finds lifted fingers.
            t.deltaPosition = t.position - was.position;
            was = t;
            anyLifted = anyLifted || lifted;
        } else if (!lifted) {
            // Only a finger still down is remembered; an end for one that was not down is just
            // passed on.
            downIndex_.emplace(t.fingerId, down_.size());
            down_.push_back(t);
        }
        out.Add(t);
    }
    if (anyLifted) {
        // Lifted fingers leave in one pass; the others keep the order they went down in.
        std::erase_if(down_, [](const Touch& d) {
            return d.phase == TouchPhase::Ended || d.phase == TouchPhase::Cancelled;
        });
        // Removal shifts positions: if the first of three goes, the third moves from index 2 to 1,
        // so the index is rebuilt.
        downIndex_.clear();
        for (size_t i = 0; i < down_.size(); ++i)
            downIndex_.emplace(down_[i].fingerId, i);
    }
}

}  // namespace engine
