#include "engine/anim/AnimationClip.h"

#include <gtest/gtest.h>

#include "engine/anim/AnimDataError.h"

using namespace engine;

namespace {

AnimationClip LoopWithOneEvent(double length) {
    return AnimationClip::Parse(R"({"length": )" + std::to_string(length) +
                                    R"(, "loop": true, "events": [{"time": 0, "method": "Ping"}]})",
                                "anim/Loop.clip");
}

TEST(AnimationClip, EventsOfAHugeStepFireForTheLastPassesOnly) {
    const AnimationClip clip = LoopWithOneEvent(0.5);
    struct Step {
        double from, to;
        int least, most;
    };
    const Step steps[] = {
        {0.0, 1.2, 2, 2},        // passes at 0.5 and 1.0 (0 itself is the step's start)
        {1e9, 1e9 + 1.2, 2, 2},  // pass numbers beyond the int range
        {0.0, 1e30, 1, 17},      // a huge speed: only the last passes, and no freeze
        {0.0, INFINITY, 0, 0},   // no time to fire at
        {1.0, 0.5, 0, 0},        // backwards
    };
    for (const Step& s : steps) {
        int fired = 0;
        clip.ForEachEventPassed(s.from, s.to, false, [&](const ClipEvent&) { ++fired; });
        EXPECT_GE(fired, s.least) << s.from << " to " << s.to;
        EXPECT_LE(fired, s.most) << s.from << " to " << s.to;
    }
}

TEST(AnimationClip, ClipFileFaultsNameTheFile) {
    const std::pair<const char*, const char*> cases[] = {
        {"{", "anim/Bad.clip: malformed JSON"},
        {R"({"length": 1e999})", "anim/Bad.clip: malformed JSON at line 1"},
        {R"({"length": 0.001, "loop": true, "events": [{"time": 0, "method": "Ping"}]})",
         "anim/Bad.clip: field 'length': a looping clip with events must last at least 0.01 s"},
        // Keys animate transforms and stay within the room a scene's transforms have.
        {R"({"length": 1, "tracks": [{"path": "", "property": "scale", "keys": [[0, [1, 3e38, 1]]]}]})",
         "anim/Bad.clip: field 'tracks[0].keys[0][1][1]': must lie within -10000 to 10000, got "
         "3e+38"},
        {R"({"length": 1, "tracks": [{"path": "", "property": "position", "keys": [[0, [0, 0, 0]], [1, [-2e5, 0, 0]]]}]})",
         "anim/Bad.clip: field 'tracks[0].keys[1][1][0]': must lie within -100000 to 100000, got "
         "-200000"},
    };
    for (const auto& [text, expected] : cases) {
        try {
            AnimationClip::Parse(text, "anim/Bad.clip");
            ADD_FAILURE() << "no error for " << text;
        } catch (const AnimDataError& e) {
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
        }
    }
    // Short looping clips without events, and short clips that play once, are fine.
    EXPECT_NO_THROW(AnimationClip::Parse(R"({"length": 0.001, "loop": true})", "anim/A.clip"));
    EXPECT_NO_THROW(AnimationClip::Parse(
        R"({"length": 0.001, "events": [{"time": 0, "method": "Ping"}]})", "anim/B.clip"));
    EXPECT_NO_THROW(LoopWithOneEvent(AnimationClip::kMinLoopingEventLength));
}

}  // namespace
