#include "engine/platform/Window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<Touch> PollOnce(WindowInput& in) {
    TouchInput t;
    t.BeginFrame();
    in.Poll(t);
    return t.Touches();
}

// Browser touch identifiers and SDL finger ids are large or arbitrary; the game sees small
// ids from 1, held by a touch until it ends, and a freed id is handed out again.
TEST(WindowInput, TouchesGetTheSmallestFreeFingerIdFromOne) {
    WindowInput in;
    const long long first = 9000000001LL, second = 17, third = -4;
    EXPECT_EQ(in.FingerOfTouch(first), 1);
    EXPECT_EQ(in.FingerOfTouch(second), 2);
    EXPECT_EQ(in.FingerOfTouch(first), 1);  // the same touch keeps its id
    in.ForgetTouch(first);
    EXPECT_EQ(in.FingerOfTouch(third), 1);  // the freed id is the smallest free one
    EXPECT_EQ(in.FingerOfTouch(second), 2);
    EXPECT_EQ(in.FingerOfTouch(first), 3);  // a new touch with an old id is a new finger

    // Two touches down at once are two fingers beside the mouse's finger 0.
    in.SetHeight(100);
    in.PointerDown(0, {1, 1});
    in.PointerDown(in.FingerOfTouch(third), {10, 20});
    in.PointerDown(in.FingerOfTouch(second), {30, 40});
    const auto t = PollOnce(in);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].fingerId, 0);
    EXPECT_EQ(t[1].fingerId, 1);
    EXPECT_EQ(t[1].position, Vec2(10, 80));
    EXPECT_EQ(t[2].fingerId, 2);
    EXPECT_EQ(t[2].position, Vec2(30, 60));
}

TEST(WindowInput, FreedFingerIdsComeBackLowestFirst) {
    // Touch ids in, the finger ids expected for the touches that go down after the forgets.
    struct Case {
        const char* name;
        std::vector<long long> down, forget, downAfter;
        std::vector<int> fingersAfter;
    };
    const Case cases[] = {
        {"gaps are filled lowest first", {10, 11, 12, 13}, {13, 11}, {20, 21, 22}, {2, 4, 5}},
        {"all freed: from 1 again", {10, 11, 12}, {12, 10, 11}, {20, 21}, {1, 2}},
        {"the top freed: its id again", {10, 11, 12}, {12}, {20, 21}, {3, 4}},
        {"forgetting an unknown touch changes nothing", {10}, {99}, {20}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowInput in;
        for (size_t i = 0; i < c.down.size(); ++i)
            ASSERT_EQ(in.FingerOfTouch(c.down[i]), static_cast<int>(i) + 1);
        for (long long id : c.forget)
            in.ForgetTouch(id);
        std::vector<int> fingers;
        for (long long id : c.downAfter)
            fingers.push_back(in.FingerOfTouch(id));
        EXPECT_EQ(fingers, c.fingersAfter);
    }
}

TEST(WindowInput, MouseIsFingerZeroWithPhasesAndBottomLeftPositions) {
    WindowInput in;
    in.SetHeight(960);
    EXPECT_TRUE(PollOnce(in).empty());
    in.PointerDown(0, {100, 60});
    auto t = PollOnce(in);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].fingerId, 0);
    EXPECT_EQ(t[0].phase, TouchPhase::Began);
    EXPECT_EQ(t[0].position, Vec2(100, 900));
    t = PollOnce(in);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].phase, TouchPhase::Stationary);
    in.PointerMove(0, {110, 50});
    t = PollOnce(in);
    EXPECT_EQ(t[0].phase, TouchPhase::Moved);
    EXPECT_EQ(t[0].deltaPosition, Vec2(10, 10));
    in.PointerUp(0, {110, 50});
    t = PollOnce(in);
    EXPECT_EQ(t[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(PollOnce(in).empty());
}

// A page's canvas drawn at fewer pixels on the same place of the screen: a finger held across
// the change is where it was on the screen, in the new pixels, and its next move is only the
// move it made.
TEST(WindowInput, AFingerHeldAcrossADrawableResizeKeepsItsPlaceOnTheScreen) {
    WindowInput in;
    in.SetHeight(1688);
    in.PointerDown(1, {400, 688});  // 1000 px from the bottom of 1688
    PollOnce(in);
    in.Rescale(0.875f, 0.875f, 1477);
    auto t = PollOnce(in);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(t[0].position, Vec2(350, 875));
    EXPECT_EQ(t[0].deltaPosition, Vec2(0, 0));
    // The browser's next position is in the new pixels: 7 px right of 350, 602 from the top.
    in.PointerMove(1, {357, 602});
    t = PollOnce(in);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].phase, TouchPhase::Moved);
    EXPECT_EQ(t[0].position, Vec2(357, 875));
    EXPECT_EQ(t[0].deltaPosition, Vec2(7, 0));
}

TEST(WindowInput, AClickInsideOneFrameStillBeginsBeforeItEnds) {
    WindowInput in;
    in.PointerDown(0, {5, 5});
    in.PointerUp(0, {5, 5});
    in.PointerDown(3, {7, 7});
    auto t = PollOnce(in);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].phase, TouchPhase::Began);
    EXPECT_EQ(t[1].fingerId, 3);
    t = PollOnce(in);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].phase, TouchPhase::Ended);
    EXPECT_EQ(t[1].phase, TouchPhase::Stationary);
    in.PointerMove(0, {9, 9});  // a released finger does not come back by moving
    t = PollOnce(in);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].fingerId, 3);
}

TEST(Window, WithoutADisplayAVisibleWindowIsRefusedWithAReason) {
    const char* old = std::getenv("SDL_VIDEODRIVER");
    const std::string saved = old ? old : "";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);  // a machine without a display
    std::string why;
    auto w = Window::Open(Window::Options{}, &why);
    if (old)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(w, nullptr);
    EXPECT_NE(why.find("no display"), std::string::npos) << why;
}

TEST(Window, OffscreenWindowHasTheRequestedSizeAndAnInputSource) {
    Window::Options o;
    o.width = 64;
    o.height = 96;
    o.offscreen = true;
    std::string why;
    auto w = Window::Open(o, &why);
    if (!w) GTEST_SKIP() << "no offscreen GL ES 3 context: " << why;
    EXPECT_EQ(w->Width(), 64);
    EXPECT_EQ(w->Height(), 96);
    EXPECT_TRUE(w->PumpEvents());
    EXPECT_NE(w->MakeInputSource(), nullptr);
}

TEST(Window, KeysPressedAreTakenOnceByNameAndHeldKeysDoNotRepeat) {
    Window::Options o;
    o.width = 64;
    o.height = 96;
    o.offscreen = true;
    std::string why;
    auto w = Window::Open(o, &why);
    if (!w) GTEST_SKIP() << "no offscreen GL ES 3 context: " << why;
    auto press = [](SDL_Keycode key, bool repeat) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&e);
    };
    press(SDLK_F1, false);
    press(SDLK_r, false);
    press(SDLK_r, true);
    ASSERT_TRUE(w->PumpEvents());
    EXPECT_EQ(w->TakeKeys(), (std::vector<std::string>{"F1", "R"}));
    EXPECT_TRUE(w->TakeKeys().empty()) << "each press is taken once";
}

}  // namespace
