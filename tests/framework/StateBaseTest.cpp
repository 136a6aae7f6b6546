/*
 * Checks how long the event subscriptions of an animation-style state last. They are made on entry
 * and released by whichever exit comes first, that of the state or that of its state machine, and
 * a state destroyed without an exit releases them too. The states are plain local objects driven
 * by direct calls, with no runtime involved. The bus is shared, so each test compares its listener
 * count with the one found at the start.
 */
#include "framework/StateBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "framework/EventName.h"
#include "framework/Events.h"

using engine::Arg;
using OrvGameBase::EventName;
using OrvGameBase::Events;
using OrvGameBase::Listener;
using OrvGameBase::StateBase;

namespace {

constexpr EventName kName = EventName::PlayerDie;  // raised by no game code

// Subscribes when its state is entered, as the mask state behaviours do.
class JiggleState : public StateBase {
public:
    int calls = 0;
    // Runs the base's entry step before subscribing, so a subclass adds its listeners to a state
    // that has already been entered.
    void OnStateEntered() override {
        StateBase::OnStateEntered();
        AddEvent(kName, ORV_LISTENER(&JiggleState::OnStop));
    }
    void OnStop(const Arg&) { ++calls; }
};

class StateBaseTest : public ::testing::Test {
protected:
    void SetUp() override { before_ = Events::ListenerCount(kName); }
    void TearDown() override { EXPECT_EQ(Events::ListenerCount(kName), before_); }
    size_t Added() const { return Events::ListenerCount(kName) - before_; }

private:
    size_t before_ = 0;
};

TEST_F(StateBaseTest, SubscriptionsLiveFromEntryToTheFirstExit) {
    JiggleState s;
    s.OnStateEntered();
    EXPECT_FALSE(s.safeToGo);
    Events::InvokeEvent(kName, Arg());
    EXPECT_EQ(s.calls, 1);

    s.OnStateLeft();
    EXPECT_TRUE(s.safeToGo);
    EXPECT_TRUE(s.eventList.empty());
    EXPECT_EQ(Added(), 0u);
    Events::InvokeEvent(kName, Arg());
    EXPECT_EQ(s.calls, 1);

    // The machine's exit after the state's exit releases nothing a second time: a registration
    // of the same listener made by someone else stays.
    Events::AddEvent(kName, Listener(&s, &JiggleState::OnStop));
    // An equal listener is on the bus but not in the records, so a second release that removed by
    // equality would wrongly take it away.
    s.OnStateMachineLeft();
    EXPECT_EQ(Added(), 1u);
    Events::RemoveEvent(kName, Listener(&s, &JiggleState::OnStop));
}

TEST_F(StateBaseTest, EnteringAgainSubscribesAgainUntilTheNextExit) {
    JiggleState s;
    s.OnStateEntered();
    // Either exit ends the subscription; here the machine's exit comes without a state exit before
    // it.
    s.OnStateMachineLeft();
    EXPECT_EQ(Added(), 0u);
    s.OnStateEntered();
    EXPECT_EQ(Added(), 1u);
    Events::InvokeEvent(kName, Arg());
    EXPECT_EQ(s.calls, 1);
    s.OnStateLeft();
    EXPECT_EQ(Added(), 0u);
}

TEST_F(StateBaseTest, SubscriptionAfterTheExitIsReleasedAtTheNextExit) {
    JiggleState s;
    s.OnStateEntered();
    s.OnStateLeft();
    s.AddEvent(kName, Listener(&s, &JiggleState::OnStop));
    // The late subscription resets the flag, so the following exit releases again instead of
    // treating the state as already done.
    EXPECT_FALSE(s.safeToGo);
    s.OnStateMachineLeft();
    EXPECT_EQ(Added(), 0u);
}

TEST_F(StateBaseTest, DestroyedWhileInItsStateLeavesNothingOnTheBus) {
    {
        JiggleState s;
        s.OnStateEntered();
        EXPECT_EQ(Added(), 1u);
    }
    // No exit was called: the destructor did the release when the block ended.
    EXPECT_EQ(Added(), 0u);
}

TEST_F(StateBaseTest, RemoveEventAndPrint) {
    // The fixture tracks kName alone, so this event needs a baseline of its own.
    const size_t stopJiggleBefore = Events::ListenerCount(EventName::StopJiggle);
    JiggleState s;
    s.OnStateEntered();
    // A null listener leaves no record, which is why two lines are printed below and not three.
    s.AddEvent(kName, Listener());  // ignored
    s.AddEvent(EventName::StopJiggle, ORV_LISTENER_OF(&s, &JiggleState::OnStop));
    engine::LogCapture capture;
    s.PrintAllRegisteredEvents();
    EXPECT_EQ(capture.Lines(),
              (std::vector<std::string>{"Event name: PlayerDie, action: OnStop",
                                        "Event name: StopJiggle, action: OnStop"}));
    // Matching ignores the name, so this unnamed listener removes the one added with the name
    // OnStop.
    s.RemoveEvent(EventName::StopJiggle, Listener(&s, &JiggleState::OnStop));
    ASSERT_EQ(s.eventList.size(), 1u);
    EXPECT_EQ(s.eventList[0].name, kName);
    EXPECT_EQ(Events::ListenerCount(EventName::StopJiggle), stopJiggleBefore);
    s.OnStateLeft();
}

}  // namespace
