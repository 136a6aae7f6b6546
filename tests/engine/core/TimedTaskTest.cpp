/*
 * Checks coroutine tasks and delayed calls by name, both owned by a component, against a clock
 * that the test steps by 1/60 s per frame. The Worker component offers one coroutine per kind of
 * wait and records how far each has come in a log or a counter. A test starts a task, steps the
 * world and compares those records. Stopping, disabling, destroying and throwing are covered the
 * same way.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/runtime/Runtime.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

class Worker : public Component {
public:
    std::vector<std::string> log;
    int calls = 0;
    bool flag = false;

    // Goes through three kinds of wait in a row. Each log entry marks the point where the wait
    // before it ended.
    TimedTask Sequence() {
        log.push_back("begin");
        co_await WaitSeconds(0.1f);
        log.push_back("after 0.1s");
        co_await NextFrame();
        log.push_back("next frame");
        co_await EndOfFrame();
        log.push_back("end of frame");
    }
    TimedTask Realtime() {
        co_await WaitSecondsRealtime(0.05f);
        log.push_back("real");
    }
    TimedTask Until() {
        co_await WaitUntil([this] { return flag; });
        log.push_back("until");
    }
    // Has no end of its own, so it stops running only when something else ends it. The counter
    // grows by one per frame for each such task.
    TimedTask Forever() {
        for (;;) {
            co_await NextFrame();
            ++calls;
        }
    }
    // Waits a frame first, so the exception comes out while the world is stepping and not inside
    // StartTask.
    TimedTask Failing() {
        co_await NextFrame();
        throw std::runtime_error("boom");
    }
    void Ping() { ++calls; }
};

struct TimedTaskTest : ::testing::Test {
    void SetUp() override {
        // CallLater is given the text "Ping", and this registration ties that text to the member
        // function.
        TypeRegistry::Get().Register<Worker>("TestWorker").Method("Ping", &Worker::Ping);
        worker = world.Create("w")->AddComponent<Worker>();
        world.Step();
    }
    testsupport::TestWorld world;
    Worker* worker = nullptr;
};

TEST_F(TimedTaskTest, RunsSynchronouslyToTheFirstWaitThenResumesInOrder) {
    worker->StartTask(worker->Sequence());
    EXPECT_EQ(worker->log, (std::vector<std::string>{"begin"}));
    world.Step(5);  // 5/60 s < 0.1 s
    EXPECT_EQ(worker->log.size(), 1u);
    world.Step(1);  // 6/60 = 0.1 s
    EXPECT_EQ(worker->log.back(), "after 0.1s");
    world.Step(1);
    // The next-frame wait resumes in the task pass, and the end-of-frame wait later that frame.
    EXPECT_EQ(worker->log,
              (std::vector<std::string>{"begin", "after 0.1s", "next frame", "end of frame"}));
}

TEST_F(TimedTaskTest, ScaledWaitsPauseAtTimeScaleZeroRealtimeWaitsDoNot) {
    worker->StartTask(worker->Sequence());
    worker->StartTask(worker->Realtime());
    // Set before any frame passes, so the 0.1 s wait gets no scaled time at all. The 30 frames are
    // 0.5 s of real time, well past the 0.05 s that Realtime waits for.
    world.Rt().GetTime().scale = 0.0f;
    world.Step(30);
    EXPECT_EQ(worker->log, (std::vector<std::string>{"begin", "real"}));
    world.Rt().GetTime().scale = 1.0f;
    world.Step(7);
    // Read by index because the seventh frame can already have added later entries: six frames
    // make up the 0.1 s.
    EXPECT_EQ(worker->log[2], "after 0.1s");
}

TEST_F(TimedTaskTest, WaitUntilResumesWhenThePredicateHolds) {
    worker->StartTask(worker->Until());
    world.Step(3);
    EXPECT_TRUE(worker->log.empty());
    worker->flag = true;
    world.Step();
    EXPECT_EQ(worker->log, (std::vector<std::string>{"until"}));
}

TEST_F(TimedTaskTest, StopByHandleStopAllAndDisableEndTasks) {
    TaskHandle a = worker->StartTask(worker->Forever());
    TaskHandle b = worker->StartTask(worker->Forever());
    world.Step();
    // Two tasks, one count each. After task a is stopped, the next frame adds only one, which
    // gives 3.
    EXPECT_EQ(worker->calls, 2);
    worker->StopTask(a);
    EXPECT_FALSE(a.IsRunning());
    EXPECT_TRUE(b.IsRunning());
    world.Step();
    EXPECT_EQ(worker->calls, 3);
    worker->SetEnabled(false);
    EXPECT_FALSE(b.IsRunning()) << "disabling the owner stops its tasks";
    worker->SetEnabled(true);
    world.Step(3);
    // Enabling the component again does not bring its tasks back, so the count stays at 3.
    EXPECT_EQ(worker->calls, 3);
}

TEST_F(TimedTaskTest, TasksDieWithTheOwnerObject) {
    TaskHandle h = worker->StartTask(worker->Forever());
    world.Rt().Destroy(worker->Owner());
    world.Step();
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(world.Rt().Tasks().RunningCount(), 0u);
}

TEST_F(TimedTaskTest, AFailingTaskIsLoggedAndEnds) {
    TaskHandle h = worker->StartTask(worker->Failing());
    world.Step();
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(world.Log().Contains("boom"));
}

TEST_F(TimedTaskTest, CallLaterCallsByNameAfterScaledSecondsAndCanBeCancelled) {
    worker->CallLater("Ping", 0.1f);
    worker->CallLater("Ping", 0.2f);
    world.Step(5);
    EXPECT_EQ(worker->calls, 0);
    world.Step(1);
    EXPECT_EQ(worker->calls, 1);
    // Cancelling goes by name and takes the call still due at 0.2 s. The 20 frames that follow
    // reach 26/60 s, about 0.43 s, so a surviving call would have shown.
    worker->CancelCallLater("Ping");
    world.Step(20);
    EXPECT_EQ(worker->calls, 1);
}

TEST_F(TimedTaskTest, CallLaterOutlivesStoppedTasksButNotTheOwner) {
    worker->CallLater("Ping", 0.05f);
    worker->StopAllTasks();
    // 4/60 s is about 0.067 s, past the 0.05 s delay, so the call comes although all tasks were
    // stopped.
    world.Step(4);
    EXPECT_EQ(worker->calls, 1);
    worker->CallLater("Ping", 0.05f);
    Ref<Worker> keep(worker);  // keeps the destroyed component readable
    world.Rt().Destroy(worker);
    // Ten frames are about 0.17 s, so the second call's time passes, but its owner is gone and the
    // count stays at 1.
    world.Step(10);
    EXPECT_EQ(keep->calls, 1);
}

TEST_F(TimedTaskTest, CallLaterOfAnUnknownMethodIsLogged) {
    worker->CallLater("NoSuchMethod", 0.0f);
    world.Step();
    EXPECT_TRUE(world.Log().Contains("NoSuchMethod"));
}

}  // namespace
