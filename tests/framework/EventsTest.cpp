/*
 * Exercises the event bus: adding and removing listeners, raising an event with an argument, and
 * what happens when a listener changes the bus or throws in the middle of a raise. Probes append
 * to a shared log when called, so comparing that log with an expected list checks both who was
 * called and in what order. The bus outlives each test while the probes are locals, so a test must
 * remove its listeners before it ends, and the fixture compares the counts before and after.
 * Several tests rest on one rule: a raise works on a snapshot of the listeners taken when it
 * starts.
 */
#include "framework/Events.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/EventName.h"
#include "framework/Listener.h"

using engine::Arg;
using OrvGameBase::EventName;
using OrvGameBase::Events;
using OrvGameBase::Listener;

namespace {

// The bus is process-wide: every test checks that it leaves each name with the listeners it
// found there.
class EventsTest : public ::testing::Test {
protected:
    // Stores one count per name in the order of AllEventNames; TearDown relies on the same order
    // to match them by index.
    void SetUp() override {
        for (const auto& e : OrvGameBase::AllEventNames()) {
            before_.push_back(Events::ListenerCount(e.name));
        }
    }
    // The test's local probes are already destroyed at this point, so a listener left behind would
    // hold a dangling pointer that a later raise of that name would call.
    void TearDown() override {
        const auto all = OrvGameBase::AllEventNames();
        for (size_t i = 0; i < all.size(); ++i) {
            EXPECT_EQ(Events::ListenerCount(all[i].name), before_[i])
                << "listeners left on " << all[i].text;
        }
    }

private:
    std::vector<size_t> before_;
};

// A listener target that writes "<tag>:<int argument>" per call into a shared log, and can run
// an extra action inside its call.
struct Probe {
    Probe(std::string t, std::vector<std::string>* l) : tag(std::move(t)), log(l) {}
    std::string tag;
    std::vector<std::string>* log;
    // Runs after the probe has logged its own call, so whatever the action logs comes after the
    // probe's entry.
    std::function<void()> during;

    void Handle(const Arg& a) {
        // An argument that holds no int is logged as -1.
        log->push_back(tag + ":" + std::to_string(a.As<int>().value_or(-1)));
        if (during) {
            // Running a copy keeps the function object and its captures alive when the action sets
            // during to nullptr; called in place, it would destroy itself while still running.
            const auto action = during;  // the action may replace itself
            action();
        }
    }
    void Other(const Arg&) { log->push_back(tag + ":other"); }
    // Makes a new listener on each call. Two of them compare equal because target and method
    // match, which is why tests can add with one Make() and remove with another. The listener
    // refers to this probe by address, so the probe must stay in place while it is registered.
    Listener Make() { return Listener(this, &Probe::Handle, "Handle"); }
};

// A free function has no target object to carry a log, so a test must point this at its own log
// before raising.
std::vector<std::string>* gFreeLog = nullptr;
void FreeHandler(const Arg& a) {
    gFreeLog->push_back("free:" + a.Describe());
}

constexpr EventName kName = EventName::ShopOpened;  // raised by no game code
constexpr EventName kOtherName = EventName::ShopClosed;

TEST_F(EventsTest, CallsListenersInOrderOfAdditionWithTheArgument) {
    std::vector<std::string> log;
    Probe a{"a", &log}, b{"b", &log}, c{"c", &log};
    // Added as b, a, c, so that call order by addition cannot be mistaken for order by name or by
    // declaration.
    Events::AddEvent(kName, b.Make());
    Events::AddEvent(kName, a.Make());
    Events::AddEvent(kName, c.Make());
    Events::InvokeEvent(kName, Arg(7));
    EXPECT_EQ(log, (std::vector<std::string>{"b:7", "a:7", "c:7"}));
    Events::RemoveEvent(kName, a.Make());
    Events::RemoveEvent(kName, b.Make());
    Events::RemoveEvent(kName, c.Make());
    log.clear();
    Events::InvokeEvent(kName, Arg(8));
    EXPECT_TRUE(log.empty());
}

TEST_F(EventsTest, InitializeAgainKeepsListenersAndEvents) {
    std::vector<std::string> log;
    Probe a{"a", &log};
    Events::AddEvent(kName, a.Make());
    Events::OrvEvent* before = &Events::GetEvent(kName);
    Events::Initialize();
    Events::Initialize();
    // Comparing addresses shows that a repeated Initialize does not rebuild the events, so
    // references obtained from GetEvent earlier stay valid.
    EXPECT_EQ(&Events::GetEvent(kName), before);
    Events::InvokeEvent(kName, Arg(1));
    EXPECT_EQ(log, (std::vector<std::string>{"a:1"}));
    Events::RemoveEvent(kName, a.Make());
}

TEST_F(EventsTest, EveryNameHasItsOwnEvent) {
    std::vector<const Events::OrvEvent*> seen;
    for (const auto& e : OrvGameBase::AllEventNames()) {
        const Events::OrvEvent* ev = &Events::GetEvent(e.name);
        // Compares each event with those before it, so two names that share one event, and with it
        // their listeners, would be caught.
        for (const auto* other : seen)
            EXPECT_NE(ev, other) << e.text;
        seen.push_back(ev);
    }
}

TEST_F(EventsTest, RaisingANameWithoutListenersDoesNothing) {
    // Undefined is -1 but belongs to the enumeration, so raising it is allowed, unlike the numbers
    // used in the next test.
    EXPECT_NO_THROW(Events::InvokeEvent(EventName::Undefined, Arg()));
    EXPECT_NO_THROW(Events::InvokeEvent(EventName::LevelSkip, Arg("x")));
}

TEST_F(EventsTest, NameOutsideTheEnumerationFailsLoudlyNamingTheNumber) {
    std::vector<std::string> log;
    Probe a{"a", &log};
    const std::vector<std::pair<const char*, std::function<void(EventName)>>> ops = {
        {"AddEvent", [&](EventName n) { Events::AddEvent(n, a.Make()); }},
        {"RemoveEvent", [&](EventName n) { Events::RemoveEvent(n, a.Make()); }},
        {"GetEvent", [](EventName n) { Events::GetEvent(n); }},
        {"InvokeEvent", [](EventName n) { Events::InvokeEvent(n, Arg(1)); }},
        {"ListenerCount", [](EventName n) { Events::ListenerCount(n); }},
    };
    // -2 and 110 lie just outside the two ends, 43 and 98 are the first and last numbers of the
    // unused stretch inside, and the other two are far off. A range check alone would let 43 and
    // 98 through.
    for (int number : {500, -2, 43, 98, 110, 1 << 30}) {
        for (const auto& [opName, op] : ops) {
            SCOPED_TRACE(std::string(opName) + " " + std::to_string(number));
            try {
                op(static_cast<EventName>(number));
                // Reached when the operation returns normally, which counts as a failure because
                // bad numbers must throw and not be ignored.
                ADD_FAILURE() << "no exception";
            } catch (const std::out_of_range& e) {
                // The message has to contain the offending number, so that whoever reads it can
                // tell which stored value was wrong.
                EXPECT_NE(std::string(e.what()).find(std::to_string(number)), std::string::npos)
                    << e.what();
            }
        }
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(EventsTest, SameMethodTwiceRunsTwiceAndOneFreshRemoveDropsBoth) {
    std::vector<std::string> log;
    Probe a{"a", &log};
    Events::AddEvent(kName, a.Make());
    Events::AddEvent(kName, a.Make());
    Events::InvokeEvent(kName, Arg(1));
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "a:1"}));
    // One removal takes out all registrations equal to the given listener, here both, so the count
    // goes from 2 to 0. Additions are therefore not balanced one by one by removals. The label
    // "Handle" is missing here and plays no part in the comparison.
    Events::RemoveEvent(kName, Listener(&a, &Probe::Handle));  // made afresh, without a name
    EXPECT_EQ(Events::ListenerCount(kName), 0u);
}

TEST_F(EventsTest, RemoveMatchesTargetAndMethodOnly) {
    std::vector<std::string> log;
    gFreeLog = &log;
    Probe a{"a", &log}, b{"b", &log};
    Events::AddEvent(kName, a.Make());
    // The registrations around the one to be removed each differ from it in one respect: same
    // target with another method, same method with another target, a free function, and the same
    // listener under another name.
    Events::AddEvent(kName, Listener(&a, &Probe::Other, "Other"));
    Events::AddEvent(kName, b.Make());
    Events::AddEvent(kName, Listener(&FreeHandler, "FreeHandler"));
    Events::AddEvent(kOtherName, a.Make());

    Events::RemoveEvent(kName, a.Make());  // not Other, not b, not the other name
    Events::InvokeEvent(kName, Arg(2));
    EXPECT_EQ(log, (std::vector<std::string>{"a:other", "b:2", "free:2"}));

    Events::RemoveEvent(kName, Listener(&FreeHandler));
    Events::RemoveEvent(kName, Listener(&a, &Probe::Other));
    Events::RemoveEvent(kName, b.Make());
    EXPECT_EQ(Events::ListenerCount(kName), 0u);
    EXPECT_EQ(Events::ListenerCount(kOtherName), 1u);
    Events::RemoveEvent(kOtherName, a.Make());
}

TEST_F(EventsTest, RemovingAnUnregisteredOrNullListenerChangesNothing) {
    std::vector<std::string> log;
    Probe a{"a", &log}, b{"b", &log};
    Events::AddEvent(kName, a.Make());
    Events::RemoveEvent(kName, b.Make());
    // A null listener matches no registration, so removing one leaves the count alone.
    Events::RemoveEvent(kName, Listener());
    Events::AddEvent(kName, Listener());  // ignored: nothing could ever call it
    EXPECT_EQ(Events::ListenerCount(kName), 1u);
    Events::InvokeEvent(kName, Arg(3));
    EXPECT_EQ(log, (std::vector<std::string>{"a:3"}));
    Events::RemoveEvent(kName, a.Make());
}

TEST_F(EventsTest, RemovedDuringRaiseStillCalledByThatRaiseOnly) {
    std::vector<std::string> log;
    Probe first{"first", &log}, self{"self", &log}, middle{"middle", &log}, later{"later", &log};
    // "self" removes the listener before it, itself and the last one; the raise in progress
    // still calls each listener of its snapshot exactly once.
    self.during = [&] {
        // Without a snapshot these removals would upset the loop: with self at index 1, removing
        // first, self and later leaves middle at index 0, and a loop moving on to index 2 would
        // miss it.
        Events::RemoveEvent(kName, first.Make());
        Events::RemoveEvent(kName, self.Make());
        Events::RemoveEvent(kName, later.Make());
    };
    for (Probe* p : {&first, &self, &middle, &later})
        Events::AddEvent(kName, p->Make());
    Events::InvokeEvent(kName, Arg(1));
    EXPECT_EQ(log, (std::vector<std::string>{"first:1", "self:1", "middle:1", "later:1"}));
    log.clear();
    // The next raise takes a new snapshot, which holds middle alone.
    Events::InvokeEvent(kName, Arg(2));
    EXPECT_EQ(log, (std::vector<std::string>{"middle:2"}));
    Events::RemoveEvent(kName, middle.Make());
}

TEST_F(EventsTest, AddedDuringRaiseFirstCalledByTheNextRaise) {
    std::vector<std::string> log;
    Probe adder{"adder", &log}, after{"after", &log}, added{"added", &log};
    // Enough additions to move the list's storage while the raise reads it.
    std::vector<Probe> crowd;
    // The listeners made from these probes hold their addresses, so the vector must not reallocate
    // once any of them is registered.
    crowd.reserve(64);
    for (int i = 0; i < 64; ++i)
        crowd.emplace_back("crowd", &log);
    adder.during = [&] {
        // Clearing the action first makes it run once; otherwise the second raise would register
        // the 65 listeners again.
        adder.during = nullptr;
        Events::AddEvent(kName, added.Make());
        for (Probe& p : crowd)
            Events::AddEvent(kName, p.Make());
    };
    Events::AddEvent(kName, adder.Make());
    Events::AddEvent(kName, after.Make());
    Events::InvokeEvent(kName, Arg(1));
    EXPECT_EQ(log, (std::vector<std::string>{"adder:1", "after:1"}));
    log.clear();
    Events::InvokeEvent(kName, Arg(2));
    // The second raise reaches 67 listeners: adder, after, added and the crowd of 64. Index 2 is
    // therefore the first listener added during the earlier raise.
    ASSERT_EQ(log.size(), 3u + crowd.size());
    EXPECT_EQ(log[2], "added:2");
    Events::RemoveEvent(kName, adder.Make());
    Events::RemoveEvent(kName, after.Make());
    Events::RemoveEvent(kName, added.Make());
    Events::RemoveEvent(kName, crowd.front().Make());
    // The crowd probes share a tag and a method but have different addresses, so removing the
    // front one takes out exactly one: 64 - 1 = 63.
    EXPECT_EQ(Events::ListenerCount(kName), crowd.size() - 1);  // each crowd probe is its own
    for (Probe& p : crowd)
        Events::RemoveEvent(kName, p.Make());
}

TEST_F(EventsTest, NestedRaiseOfAnotherEventCompletesBeforeTheOuterContinues) {
    std::vector<std::string> log;
    Probe outer{"outer", &log}, after{"after", &log}, inner1{"inner1", &log},
        inner2{"inner2", &log};
    // The nested raise is a direct call, not queued, so both inner listeners log before the outer
    // raise moves on to after.
    outer.during = [&] { Events::InvokeEvent(kOtherName, Arg(9)); };
    Events::AddEvent(kName, outer.Make());
    Events::AddEvent(kName, after.Make());
    Events::AddEvent(kOtherName, inner1.Make());
    Events::AddEvent(kOtherName, inner2.Make());
    Events::InvokeEvent(kName, Arg(1));
    EXPECT_EQ(log, (std::vector<std::string>{"outer:1", "inner1:9", "inner2:9", "after:1"}));
    for (Probe* p : {&outer, &after})
        Events::RemoveEvent(kName, p->Make());
    for (Probe* p : {&inner1, &inner2})
        Events::RemoveEvent(kOtherName, p->Make());
}

TEST_F(EventsTest, NestedRaiseOfTheSameEventSeesChangesMadeBeforeIt) {
    std::vector<std::string> log;
    Probe a{"a", &log}, b{"b", &log}, c{"c", &log};
    // On its first call, a adds c, raises the same event again, then removes b.
    a.during = [&] {
        // Must come before the nested raise, which calls a again; with the action still set, a
        // would raise the event again and again without end.
        a.during = nullptr;
        Events::AddEvent(kName, c.Make());
        Events::InvokeEvent(kName, Arg(2));
        // Comes after the nested raise has called b, and too late for the outer raise, whose
        // snapshot already holds b. That is why the log ends with b:1.
        Events::RemoveEvent(kName, b.Make());
    };
    Events::AddEvent(kName, a.Make());
    Events::AddEvent(kName, b.Make());
    Events::InvokeEvent(kName, Arg(1));
    // Outer snapshot [a, b]; the nested raise's snapshot is [a, b, c].
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "a:2", "b:2", "c:2", "b:1"}));
    // Once the outer raise has returned, the event must no longer count as raising, even though
    // two raises of it overlapped.
    EXPECT_FALSE(Events::GetEvent(kName).IsRaising());
    log.clear();
    Events::InvokeEvent(kName, Arg(3));
    EXPECT_EQ(log, (std::vector<std::string>{"a:3", "c:3"}));
    Events::RemoveEvent(kName, a.Make());
    Events::RemoveEvent(kName, c.Make());
}

TEST_F(EventsTest, ThrowingListenerEndsTheRaiseAndLeavesTheEventUsable) {
    std::vector<std::string> log;
    Probe thrower{"thrower", &log}, after{"after", &log};
    bool raisingDuringCall = false;
    thrower.during = [&] {
        // Read inside the handler because the flag holds during the raise; the checks afterwards
        // expect it to be false again.
        raisingDuringCall = Events::GetEvent(kName).IsRaising();
        throw std::runtime_error("handler failed");
    };
    Events::AddEvent(kName, thrower.Make());
    Events::AddEvent(kName, after.Make());
    // The exception passes through InvokeEvent to the caller, so the listeners after the thrower
    // are not called in this raise.
    EXPECT_THROW(Events::InvokeEvent(kName, Arg(1)), std::runtime_error);
    EXPECT_TRUE(raisingDuringCall);
    EXPECT_FALSE(Events::GetEvent(kName).IsRaising());
    EXPECT_EQ(log, (std::vector<std::string>{"thrower:1"}));

    // With the thrower gone, the next raise can reach after, which shows that the failed raise did
    // not damage the list.
    Events::RemoveEvent(kName, thrower.Make());
    log.clear();
    Events::InvokeEvent(kName, Arg(2));
    EXPECT_EQ(log, (std::vector<std::string>{"after:2"}));
    Events::RemoveEvent(kName, after.Make());
}

TEST_F(EventsTest, RaiseObserverSeesEveryRaiseBeforeItsListeners) {
    std::vector<std::string> log;
    Probe a{"a", &log};
    // Makes each call of a raise a second event, so the observer can be checked on nested raises
    // as well.
    a.during = [] { Events::InvokeEvent(kOtherName, Arg(5)); };
    Events::AddEvent(kName, a.Make());
    // The observer is told of a raise even when the name has no listeners, as with ShopClosed and
    // Undefined here, and its entry comes before those of the listeners.
    Events::SetRaiseObserver([&](EventName n, const Arg& arg) {
        log.push_back("observed " + OrvGameBase::EventNameToString(n) + " " + arg.Describe());
    });
    Events::InvokeEvent(kName, Arg(4));
    Events::InvokeEvent(EventName::Undefined, Arg());
    // The observer captures the local log by reference and the bus is process-wide, so leaving it
    // set would let raises in later tests write to a destroyed vector.
    Events::SetRaiseObserver(nullptr);
    Events::InvokeEvent(kName, Arg(6));
    a.during = nullptr;
    EXPECT_EQ(log,
              (std::vector<std::string>{"observed ShopOpened 4", "a:4", "observed ShopClosed 5",
                                        "observed Undefined null", "a:6"}));
    Events::RemoveEvent(kName, a.Make());
}

}  // namespace
