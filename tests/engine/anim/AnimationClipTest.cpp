#include "engine/anim/AnimationClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimDataError.h"
#include "engine/core/SceneObject.h"
#include "tests/support/TestWorld.h"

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
        {R"({"length": 1e-40, "loop": true})",
         "anim/Bad.clip: field 'length': a clip must last at least 0.001 s"},
        {R"({"length": 1e-40})",
         "anim/Bad.clip: field 'length': a clip must last at least 0.001 s"},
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

// Whatever time a player hands over (a product that overflowed, NaN from infinity minus
// infinity), sampling reads an end key and never past the list.
TEST(AnimationClip, SamplingAtAnyTimeReadsWithinTheKeys) {
    const AnimationClip clip = AnimationClip::Parse(
        R"({"length": 1, "tracks": [
            {"path": "", "property": "position", "keys": [[0, [1, 2, 3]], [0.5, [2, 2, 2]], [1, [4, 5, 6]]]},
            {"path": "", "property": "rotation", "keys": [[0, [0, 10, 0]], [1, [0, 40, 0]]]}]})",
        "anim/Any.clip");
    SceneObject o("Sampled");
    struct Case {
        float seconds;
        Vec3 position;
        float yaw;
    };
    const Case cases[] = {
        {NAN, {1, 2, 3}, 10},   {-INFINITY, {1, 2, 3}, 10}, {INFINITY, {4, 5, 6}, 40},
        {3e38f, {4, 5, 6}, 40}, {-3e38f, {1, 2, 3}, 10},
    };
    for (const Case& c : cases) {
        clip.Apply(o, c.seconds, 1.0f);
        EXPECT_EQ(o.LocalPosition(), c.position) << c.seconds;
        const Vec3 forward = o.LocalRotation() * Vec3(0, 0, 1);
        EXPECT_NEAR(glm::degrees(std::atan2(forward.x, forward.z)), c.yaw, 0.05f) << c.seconds;
    }
}

TEST(AnimationClip, RotationTracksTurnTheShortWayBetweenKeysAndHoldTheEnds) {
    const AnimationClip clip = AnimationClip::Parse(
        R"({"length": 1, "tracks": [{"path": "", "property": "rotation",
            "keys": [[0, [0, 10, 0]], [1, [0, 350, 0]]]}]})",
        "anim/Turn.clip");
    SceneObject o("Turner");
    struct Case {
        float seconds, weight, start, yaw;
    };
    const Case cases[] = {
        {0.5f, 1.0f, 0.0f, 0.0f},  // 10 to 350 is 20 degrees back across 0, not 340 forward
        {0.25f, 1.0f, 0.0f, 5.0f},  {-1.0f, 1.0f, 0.0f, 10.0f},  // before the first key: the first
        {5.0f, 1.0f, 0.0f, 350.0f},                              // after the last key: the last
        {0.0f, 0.5f, 50.0f, 30.0f},  // half weight: half way from where the object was
    };
    for (const Case& c : cases) {
        o.SetLocalEuler(Vec3(0.0f, c.start, 0.0f));
        clip.Apply(o, c.seconds, c.weight);
        const Vec3 forward = o.LocalRotation() * Vec3(0, 0, 1);
        const float yaw = glm::degrees(std::atan2(forward.x, forward.z));
        const float off = NormalizeAngle(yaw - c.yaw);
        EXPECT_LT(std::min(off, 360.0f - off), 0.05f) << c.seconds << " s: " << yaw;
    }
}

}  // namespace

namespace {

// A clip keeps its tracks' targets between frames; whatever happens to the tree below its
// root, each apply must move the object its path names at that moment, as a fresh lookup would.
TEST(AnimationClip, KeptTargetsFollowTheTreeAsItChanges) {
    const AnimationClip clip = AnimationClip::Parse(
        R"({"length": 1, "tracks": [{"path": "Arm/Hand", "property": "position",
            "keys": [[0, [5, 0, 0]]]}]})",
        "anim/Reach.clip");
    testsupport::TestWorld world;
    SceneObject* root = world.Create("Root");
    SceneObject* arm = world.Create("Arm", root);
    ClipBinding binding;
    std::vector<SceneObject*> live;  // reset before each apply, so only that apply shows
    const auto applied = [&](SceneObject* o) {
        for (SceneObject* c : live)
            c->SetLocalPosition(Vec3(0.0f));
        clip.Apply(*root, 0.0f, 1.0f, binding);
        return o->LocalPosition().x == 5.0f;
    };

    SceneObject* first = world.Create("Hand", arm);
    live.push_back(first);
    EXPECT_TRUE(applied(first));
    EXPECT_TRUE(applied(first)) << "the kept target, a second time";

    first->SetName("Palm");  // renamed away: the path now names nothing...
    EXPECT_FALSE(applied(first));
    SceneObject* second = world.Create("Hand", arm);  // ...until an object takes the name
    live.push_back(second);
    EXPECT_TRUE(applied(second));
    EXPECT_FALSE(first->LocalPosition().x == 5.0f);

    first->SetName("Hand");  // two of that name: the first child wins, as Find answers
    first->MoveToLastSibling();
    EXPECT_TRUE(applied(second));
    second->MoveToLastSibling();
    EXPECT_TRUE(applied(first));

    Ref<SceneObject> keep(first);  // kept in memory by a Ref once destroyed
    world.Rt().Destroy(first);
    EXPECT_TRUE(applied(first)) << "a destroy takes effect at the end of the frame";
    world.Step();
    live.erase(live.begin());
    EXPECT_TRUE(applied(second)) << "destroyed: the other one of that name takes over";

    SceneObject* elsewhere = world.Create("Other", root);
    second->SetParent(elsewhere);  // moved out from under the path
    EXPECT_FALSE(applied(second));
}

}  // namespace
