/*
 * Plays scripted frames of finger touches through a real runtime and compares the touch events
 * that TouchController raises, in order, with the expected lines. Play loads one frame's touches
 * and interface state into the fakes and runs the frame; the runtime polls the touches, the
 * controller raises events on the bus, and TouchLog writes each as text. The enabled flag is
 * static and the bus is shared, so the fixture restores the flag and the log unsubscribes at the
 * end.
 */
#include "framework/TouchController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/PointerOverUi.h"
#include "engine/runtime/Runtime.h"
#include "framework/Events.h"

using engine::Arg;
using engine::Touch;
using engine::TouchPhase;
using OrvGameBase::EventName;
using OrvGameBase::Events;
using OrvGameBase::Listener;
using OrvGameBase::TouchController;

namespace {

constexpr TouchPhase B = TouchPhase::Began;
constexpr TouchPhase M = TouchPhase::Moved;
constexpr TouchPhase S = TouchPhase::Stationary;
constexpr TouchPhase E = TouchPhase::Ended;
constexpr TouchPhase C = TouchPhase::Cancelled;

// What the platform reports in one frame.
struct FrameInput {
    // The test tables fill these fields by position, so their order matters: {{{0, B}}, false,
    // true, false} is finger 0 beginning off the interface, with an active dispatcher and touch
    // disabled.
    std::vector<std::pair<int, TouchPhase>> touches;  // finger id, phase
    bool overUi = false;                              // pointer 0 over an interface element
    bool dispatcherActive = true;
    bool touchEnabled = true;
};

// Owned by the fixture and read through a reference by FakePointer, so Play can change the answers
// between frames after the runtime has taken over the pointer.
struct UiState {
    bool dispatcherActive = false;
    bool overUi = false;
};

class FakePointer final : public engine::PointerOverUi {
public:
    explicit FakePointer(const UiState& state) : state_(state) {}
    bool DispatcherActive() const override { return state_.dispatcherActive; }
    // Answers for pointer 0 alone. In the last test finger 1 is held back too, which works only if
    // the controller asks with id 0 for that finger as well.
    bool IsPointerOverElement(int pointerId) const override {
        return pointerId == 0 && state_.overUi;
    }

private:
    const UiState& state_;
};

class FrameTouches final : public engine::InputSource {
public:
    std::vector<Touch> next;
    void Poll(long, double, engine::TouchInput& out) override {
        for (const Touch& t : next)
            out.Add(t);
        // Each touch is reported for one frame only; a finger that stays down must be listed again
        // in the next frame.
        next.clear();
    }
};

// Writes "Begin 0", "Hold 0", "End 0" for the touch events raised.
struct TouchLog {
    std::vector<std::string> lines;
    // The bus keeps listeners bound to this object's address, so the destructor has to remove the
    // same three, and copying is disabled because a copy would receive nothing.
    TouchLog() {
        Events::AddEvent(EventName::TouchBegin, Listener(this, &TouchLog::Begin));
        Events::AddEvent(EventName::TouchHold, Listener(this, &TouchLog::Hold));
        Events::AddEvent(EventName::TouchEnd, Listener(this, &TouchLog::End));
    }
    ~TouchLog() {
        Events::RemoveEvent(EventName::TouchBegin, Listener(this, &TouchLog::Begin));
        Events::RemoveEvent(EventName::TouchHold, Listener(this, &TouchLog::Hold));
        Events::RemoveEvent(EventName::TouchEnd, Listener(this, &TouchLog::End));
    }
    TouchLog(const TouchLog&) = delete;
    TouchLog& operator=(const TouchLog&) = delete;
    void Write(const char* what, const Arg& a) {
        // An argument that holds no int is written as -1, so a wrong payload shows up as a
        // mismatch such as "Begin -1".
        lines.push_back(std::string(what) + " " + std::to_string(a.As<int>().value_or(-1)));
    }
    void Begin(const Arg& a) { Write("Begin", a); }
    void Hold(const Arg& a) { Write("Hold", a); }
    void End(const Arg& a) { Write("End", a); }
};

class TouchControllerTest : public ::testing::Test {
protected:
    TouchControllerTest() {
        auto source = std::make_unique<FrameTouches>();
        // Kept before the move, because the runtime owns the source from then on. The pointer
        // stays usable as long as rt keeps that source.
        input_ = source.get();
        rt.SetInputSource(std::move(source));
        rt.GetPlatform().SetPointer(std::make_unique<FakePointer>(ui_));
        controller = rt.CreateObject("Touch")->AddComponent<TouchController>();
    }
    // Play overwrites this static flag every frame, and a case may end with it off; without the
    // reset later tests would start with touch disabled.
    ~TouchControllerTest() override { TouchController::IsTouchEnabled = true; }

    void Play(const std::vector<FrameInput>& frames) {
        for (const FrameInput& f : frames) {
            for (const auto& [finger, phase] : f.touches) {
                Touch t;
                t.fingerId = finger;
                t.phase = phase;
                input_->next.push_back(t);
            }
            // Set before the frame runs, since the controller reads the interface state and the
            // flag during it.
            ui_.overUi = f.overUi;
            ui_.dispatcherActive = f.dispatcherActive;
            TouchController::IsTouchEnabled = f.touchEnabled;
            rt.Frame(1.0 / 60.0);
        }
    }

    UiState ui_;  // before the runtime, whose platform reads it
    // Declared before the runtime and so destroyed after it: the log can still receive events
    // while the runtime shuts down.
    TouchLog log;
    engine::Runtime rt;
    TouchController* controller = nullptr;

private:
    FrameTouches* input_ = nullptr;
};

TEST_F(TouchControllerTest, CreationAsksForSixtyFramesPerSecond) {
    EXPECT_EQ(rt.GetTime().targetFrameRate, 60);
    EXPECT_TRUE(controller->isTouching.empty());
    EXPECT_FALSE(controller->touchBeginSet);
}

struct TouchCase {
    const char* name;
    std::vector<FrameInput> frames;
    // Compared as a whole, order included; an empty list means that no touch event may be raised.
    std::vector<std::string> expected;
};

// Interface blocking applies to the begin, not to a touch already begun. In "slides off", frames 1
// and 2 are over a button and raise nothing; frame 3 is off it, so its move yields "Begin 0" and
// "Hold 0", frame 4 another hold, frame 5 the end. In "ends over the interface", the touch began
// in the open, so its hold and end still come through.
const std::vector<TouchCase> kCases = {
    {"tap", {{{{0, B}}}, {{{0, E}}}}, {"Begin 0", "End 0"}},
    {"drag",
     {{{{0, B}}}, {{{0, M}}}, {{{0, M}}}, {{{0, E}}}},
     {"Begin 0", "Hold 0", "Hold 0", "End 0"}},
    {"resting finger holds", {{{{0, B}}}, {{{0, S}}}, {{{0, E}}}}, {"Begin 0", "Hold 0", "End 0"}},
    {"starts on a button and ends there",
     {{{{0, B}}, true}, {{{0, M}}, true}, {{{0, E}}, true}},
     {}},
    {"starts on a button and slides off",
     {{{{0, B}}, true}, {{{0, M}}, true}, {{{0, M}}, false}, {{{0, M}}, false}, {{{0, E}}, false}},
     {"Begin 0", "Hold 0", "Hold 0", "End 0"}},
    {"ends over the interface",
     {{{{0, B}}}, {{{0, M}}, true}, {{{0, E}}, true}},
     {"Begin 0", "Hold 0", "End 0"}},
    {"no active dispatcher: the interface does not block",
     {{{{0, B}}, true, false}, {{{0, E}}, true, false}},
     {"Begin 0", "End 0"}},
    {"two fingers",
     {{{{0, B}}}, {{{0, M}, {1, B}}}, {{{0, M}, {1, M}}}, {{{0, E}, {1, M}}}, {{{1, E}}}},
     {"Begin 0", "Hold 0", "Begin 1", "Hold 0", "Hold 1", "End 0", "Hold 1", "End 1"}},
    {"cancelled touch stays down and resumes holding",
     {{{{0, B}}}, {{{0, C}}}, {{{0, B}}}, {{{0, M}}}, {{{0, E}}}},
     {"Begin 0", "Hold 0", "End 0"}},
    {"disabled input raises nothing",
     {{{{0, B}}, false, true, false}, {{{0, E}}, false, true, false}},
     {}},
    {"re-enabled while down resumes with holds",
     {{{{0, B}}}, {{{0, M}}, false, true, false}, {{{0, M}}}, {{{0, E}}}},
     {"Begin 0", "Hold 0", "End 0"}},
    {"enabled only after the begin: the hold offers a begin",
     {{{{0, B}}, false, true, false}, {{{0, M}}}, {{{0, E}}}},
     {"Begin 0", "Hold 0", "End 0"}},
    {"end without a begin raises nothing", {{{{3, E}}}, {{{3, M}}, true}}, {}},
};

TEST_F(TouchControllerTest, TurnsTouchesIntoBusEvents) {
    for (const TouchCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // A fresh controller per case: touch state must not leak between cases.
        rt.DestroyNow(controller->Owner());
        controller = rt.CreateObject("Touch")->AddComponent<TouchController>();
        // Cleared after the old controller is gone, so the comparison sees only what the new one
        // raises.
        log.lines.clear();
        Play(c.frames);
        EXPECT_EQ(log.lines, c.expected);
    }
}

TEST_F(TouchControllerTest, FingerLeftDownAfterAnotherEndsIsOfferedABeginEveryHeldFrame) {
    // Finger 1 began on a button; finger 0's end clears the begin flag, so finger 1 gets a
    // begin on its first held frame off the interface.
    Play({{{{0, B}}}, {{{0, M}, {1, B}}, true}, {{{0, E}, {1, M}}, true}, {{{1, M}}, false}});
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"Begin 0", "Hold 0", "End 0", "Begin 1", "Hold 1"}));
    EXPECT_TRUE(controller->touchBeginSet);
    // at() throws for a missing key, so this also checks that an ended finger keeps its entry, set
    // to false, instead of being erased.
    EXPECT_FALSE(controller->isTouching.at(0));
    EXPECT_TRUE(controller->isTouching.at(1));
}

}  // namespace
