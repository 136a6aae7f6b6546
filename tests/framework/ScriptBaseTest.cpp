/*
 * Exercises how the bus subscriptions of a ScriptBase component follow its life: made when it is
 * enabled, released when it is disabled, deactivated or destroyed. The test components subscribe
 * through the inherited AddEvent, which keeps a record in eventList and registers on the Events
 * bus, so the tests can compare the two sides. The bus outlives the runtime, so the fixture notes
 * the listener counts before a test and expects the same counts once the runtime is gone. A test
 * that registers on the bus directly must therefore see to its removal before it ends.
 */
#include "framework/ScriptBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ObjectTree.h"
#include "engine/runtime/Runtime.h"
#include "framework/EventName.h"
#include "framework/Events.h"

using engine::Arg;
using OrvGameBase::EventName;
using OrvGameBase::Events;
using OrvGameBase::Listener;
using OrvGameBase::ScriptBase;

namespace {

constexpr EventName kName = EventName::SettingsOpened;  // raised by no game code
constexpr EventName kOtherName = EventName::SettingsClosed;

// Subscribes to kName (and optionally kOtherName) when enabled.
class Subscriber : public ScriptBase {
public:
    int calls = 0;
    int otherCalls = 0;
    // Counts runs of the overridden disable step, so a test can tell that destroying an already
    // disabled component runs it once more.
    int disabledSteps = 0;
    bool alsoOther = false;
    bool removeSelfWhenCalled = false;

    void OnEnabled() override {
        AddEvent(kName, ORV_LISTENER(&Subscriber::OnName));
        if (alsoOther) AddEvent(kOtherName, ORV_LISTENER(&Subscriber::OnOther));
    }
    void OnDisabled() override {
        ++disabledSteps;
        // The override must pass the call on if it wants the base's own release at this point;
        // ForgetfulSubscriber covers the case where it does not.
        ScriptBase::OnDisabled();
    }
    void OnName(const Arg&) {
        ++calls;
        // The listener is built afresh here: removal matches on the target object and method, not
        // on the instance that was added.
        if (removeSelfWhenCalled) RemoveEvent(kName, Listener(this, &Subscriber::OnName));
    }
    void OnOther(const Arg&) { ++otherCalls; }
};

// Overrides the release steps without calling its base.
class ForgetfulSubscriber : public ScriptBase {
public:
    int calls = 0;
    void OnEnabled() override { AddEvent(kName, ORV_LISTENER(&ForgetfulSubscriber::OnName)); }
    // Left empty on purpose: the release has to happen even when neither step reaches the base.
    void OnDisabled() override {}
    void OnDestroyed() override {}
    void OnName(const Arg&) { ++calls; }
};

// Checks that the test leaves the bus with the listeners it found there.
class ScriptBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        before_ = Events::ListenerCount(kName);
        beforeOther_ = Events::ListenerCount(kOtherName);
    }
    void TearDown() override {
        // Must come before the counts are read, because destroying the remaining components is
        // what takes their listeners off the bus.
        runtime.reset();  // destroys what is left
        EXPECT_EQ(Events::ListenerCount(kName), before_);
        EXPECT_EQ(Events::ListenerCount(kOtherName), beforeOther_);
    }
    // Listeners added since SetUp. Only kName and kOtherName have a baseline; another name would
    // be measured against kOtherName's. The result is unsigned, so a count below the baseline
    // wraps to a huge number and fails the comparison.
    size_t Added(EventName n) const {
        return Events::ListenerCount(n) - (n == kName ? before_ : beforeOther_);
    }
    template <class T>
    T* Make(const char* name = "x") {
        return rt().CreateObject(name)->AddComponent<T>();
    }
    engine::Runtime& rt() { return *runtime; }
    void Frame() { rt().Frame(1.0 / 60.0); }

    std::unique_ptr<engine::Runtime> runtime = std::make_unique<engine::Runtime>();

private:
    size_t before_ = 0;
    size_t beforeOther_ = 0;
};

TEST_F(ScriptBaseTest, SubscribesWhileEnabledAndReleasesOnDisable) {
    auto* s = Make<Subscriber>();
    // Make has already enabled the component with the flag still false, so it must be disabled and
    // enabled again for OnEnabled to add the second subscription.
    s->alsoOther = true;
    s->SetEnabled(false);
    s->SetEnabled(true);  // now with both subscriptions
    EXPECT_FALSE(s->safeToGo);
    ASSERT_EQ(s->eventList.size(), 2u);
    EXPECT_EQ(s->eventList[0].name, kName);
    EXPECT_EQ(s->eventList[1].name, kOtherName);
    Events::InvokeEvent(kName, Arg());
    Events::InvokeEvent(kOtherName, Arg());
    EXPECT_EQ(s->calls, 1);
    EXPECT_EQ(s->otherCalls, 1);

    s->SetEnabled(false);
    EXPECT_TRUE(s->safeToGo);
    EXPECT_TRUE(s->eventList.empty());
    EXPECT_EQ(Added(kName), 0u);
    EXPECT_EQ(Added(kOtherName), 0u);
    // Raised once more after the release: the count staying at 1 shows that the bus no longer
    // reaches the handler, beyond the list being empty.
    Events::InvokeEvent(kName, Arg());
    EXPECT_EQ(s->calls, 1);
}

TEST_F(ScriptBaseTest, DisableEnableDisableLeavesNothingSubscribed) {
    auto* s = Make<Subscriber>();
    s->SetEnabled(false);
    s->SetEnabled(true);
    EXPECT_FALSE(s->safeToGo);  // cleared again before the subclass subscribed
    EXPECT_EQ(Added(kName), 1u);
    Events::InvokeEvent(kName, Arg());
    s->SetEnabled(false);
    Events::InvokeEvent(kName, Arg());
    EXPECT_EQ(s->calls, 1);
    EXPECT_EQ(Added(kName), 0u);
    EXPECT_TRUE(s->eventList.empty());
}

TEST_F(ScriptBaseTest, DeactivatingTheObjectReleasesToo) {
    auto* s = Make<Subscriber>();
    s->Owner()->SetActive(false);
    EXPECT_EQ(Added(kName), 0u);
    s->Owner()->SetActive(true);
    EXPECT_EQ(Added(kName), 1u);
}

TEST_F(ScriptBaseTest, DestroyReleasesThroughTheDisableStep) {
    auto* live = Make<Subscriber>("live");
    auto* later = Make<Subscriber>("later");
    EXPECT_EQ(Added(kName), 2u);
    // Two routes are covered: destroying just the component at once, and destroying the owning
    // object with the deferred call.
    rt().DestroyNow(live);
    EXPECT_EQ(Added(kName), 1u);
    rt().Destroy(later->Owner());
    EXPECT_EQ(Added(kName), 1u);  // destroys take effect at the end of the frame
    Frame();
    EXPECT_EQ(Added(kName), 0u);
}

TEST_F(ScriptBaseTest, DestroyingADisabledComponentLeavesTheBusUnchanged) {
    auto* s = Make<Subscriber>();
    // Someone else's registration of the very same listener must survive.
    s->SetEnabled(false);
    Events::AddEvent(kName, Listener(s, &Subscriber::OnName));
    // Taken after SetEnabled(false), which has already run the step once, so the check below sees
    // only the run caused by the destroy.
    const int stepsBefore = s->disabledSteps;
    rt().DestroyNow(s);
    EXPECT_EQ(s->disabledSteps, stepsBefore + 1);  // the overridable disable step ran
    // The listener left is the one registered directly on the bus. The component held no record of
    // it, so its release had nothing to remove.
    EXPECT_EQ(Added(kName), 1u);
    Events::RemoveEvent(kName, Listener(s, &Subscriber::OnName));
}

TEST_F(ScriptBaseTest, SubclassThatSkipsItsBaseStillReleases) {
    auto* disabled = Make<ForgetfulSubscriber>("disabled");
    auto* destroyed = Make<ForgetfulSubscriber>("destroyed");
    auto* subscribedWhileDisabled = Make<ForgetfulSubscriber>("subscribed while disabled");
    EXPECT_EQ(Added(kName), 3u);
    disabled->SetEnabled(false);
    EXPECT_EQ(Added(kName), 2u);
    EXPECT_TRUE(disabled->safeToGo);
    rt().DestroyNow(destroyed->Owner());
    EXPECT_EQ(Added(kName), 1u);

    // Disabling first releases the kName subscription; the one added next is made while no further
    // disable is due, which leaves the destroy as the only chance to release it.
    subscribedWhileDisabled->SetEnabled(false);
    subscribedWhileDisabled->AddEvent(
        kOtherName, Listener(subscribedWhileDisabled, &ForgetfulSubscriber::OnName));
    rt().DestroyNow(subscribedWhileDisabled);
    EXPECT_EQ(Added(kName), 0u);
    EXPECT_EQ(Added(kOtherName), 0u);
}

TEST_F(ScriptBaseTest, NeverCreatedComponentSubscribedFromOutsideLeavesNothingBehind) {
    engine::SceneObject* inactive = rt().CreateObject("inactive");
    inactive->SetActive(false);
    auto* s = inactive->AddComponent<Subscriber>();  // no create call while inactive
    // OnEnabled has not run, so this subscription from outside is the only one the component
    // holds.
    s->AddEvent(kOtherName, Listener(s, &Subscriber::OnOther));
    EXPECT_EQ(Added(kOtherName), 1u);
    rt().DestroyNow(inactive);  // gets no destroy call: it was never created
    Frame();
    // Done here and not left to TearDown, so that the count is read after the memory is gone. rt()
    // must not be used from here on; the second reset in TearDown acts on an empty pointer and
    // does nothing.
    runtime.reset();  // releases the memory: the bus must not point at it afterwards
    EXPECT_EQ(Added(kOtherName), 0u);
}

TEST_F(ScriptBaseTest, SubscriptionMadeWhileDisabledIsReleasedOnDestroy) {
    auto* s = Make<Subscriber>();
    s->SetEnabled(false);
    ASSERT_TRUE(s->safeToGo);
    s->AddEvent(kOtherName, Listener(s, &Subscriber::OnOther, "OnOther"));
    // Adding a listener clears the flag again even on a disabled component, so it tells of pending
    // records and not of the enabled state.
    EXPECT_FALSE(s->safeToGo);
    rt().DestroyNow(s);
    EXPECT_EQ(Added(kOtherName), 0u);
}

TEST_F(ScriptBaseTest, ReleaseStopsTimedTasks) {
    auto* s = Make<Subscriber>();
    int ticks = 0;
    // The lambda captures nothing and takes the counter as a reference parameter, so the suspended
    // task depends on ticks alone. It loops forever and must not be resumed once the test body has
    // returned.
    auto ticker = [](int& n) -> engine::TimedTask {
        for (;;) {
            co_await engine::NextFrame();
            ++n;
        }
    };
    s->StartTask(ticker(ticks));
    Frame();
    Frame();
    // Compared with itself later instead of with a fixed number, so the test does not depend on
    // the frame in which the task first counts.
    const int running = ticks;
    EXPECT_GT(running, 0);
    s->SetEnabled(false);
    EXPECT_EQ(rt().Tasks().RunningCount(*s), 0u);
    Frame();
    EXPECT_EQ(ticks, running);
}

TEST_F(ScriptBaseTest, SameHandlerTwiceRecordsTwiceAndOneRemoveUnsubscribesBoth) {
    auto* s = Make<Subscriber>();  // one subscription from OnEnabled
    s->AddEvent(kName, Listener(s, &Subscriber::OnName));
    EXPECT_EQ(s->eventList.size(), 2u);
    EXPECT_EQ(Added(kName), 2u);
    Events::InvokeEvent(kName, Arg());
    EXPECT_EQ(s->calls, 2);

    // One call drops a single record but all matching registrations: eventList goes from 2 to 1
    // while the bus goes from 2 to 0.
    s->RemoveEvent(kName, Listener(s, &Subscriber::OnName));  // made afresh
    EXPECT_EQ(s->eventList.size(), 1u);
    EXPECT_EQ(Added(kName), 0u);
    // Another object's listener for the same method is left alone, also by the release.
    auto* other = Make<Subscriber>("other");
    // The release now works through a leftover record that has no registration behind it, and must
    // not take the other object's listener instead.
    s->SetEnabled(false);
    EXPECT_EQ(Added(kName), 1u);
    Events::InvokeEvent(kName, Arg());
    EXPECT_EQ(other->calls, 1);
    EXPECT_EQ(s->calls, 2);
}

TEST_F(ScriptBaseTest, NullAndUnknownListenersChangeNothing) {
    auto* s = Make<Subscriber>();
    // An empty listener leaves neither a record nor a registration; the one record counted is the
    // kName subscription from OnEnabled.
    s->AddEvent(kOtherName, Listener());
    EXPECT_EQ(s->eventList.size(), 1u);
    EXPECT_EQ(Added(kOtherName), 0u);
    // The first removal has the right event but the wrong method, the second the right method but
    // the wrong event. Both parts have to match.
    s->RemoveEvent(kName, Listener(s, &Subscriber::OnOther));  // never added
    s->RemoveEvent(kOtherName, Listener(s, &Subscriber::OnName));
    EXPECT_EQ(s->eventList.size(), 1u);
    EXPECT_EQ(Added(kName), 1u);
}

TEST_F(ScriptBaseTest, RemoveEventUnsubscribesFromTheBusEvenWithoutARecord) {
    auto* s = Make<Subscriber>();
    Events::AddEvent(kOtherName, Listener(s, &Subscriber::OnOther));  // not through s
    s->RemoveEvent(kOtherName, Listener(s, &Subscriber::OnOther));
    EXPECT_EQ(Added(kOtherName), 0u);
    EXPECT_EQ(s->eventList.size(), 1u);
}

TEST_F(ScriptBaseTest, HandlerRemovingItselfDuringARaiseIsCalledOnce) {
    auto* s = Make<Subscriber>();
    s->removeSelfWhenCalled = true;
    s->AddEvent(kName, Listener(s, &Subscriber::OnName));  // a second registration
    // The first call takes both registrations off the bus and drops one record; the second call,
    // still made from the snapshot, drops the other record. That is why calls reaches 2 and the
    // list ends empty.
    Events::InvokeEvent(kName, Arg());
    // The raise's snapshot holds both registrations; each is called exactly once.
    EXPECT_EQ(s->calls, 2);
    Events::InvokeEvent(kName, Arg());
    EXPECT_EQ(s->calls, 2);
    EXPECT_TRUE(s->eventList.empty());
}

TEST_F(ScriptBaseTest, InvokeEventRaisesOnTheBus) {
    auto* raiser = Make<Subscriber>("raiser");
    auto* listener = Make<Subscriber>("listener");
    // The raiser subscribed itself when enabled, so it hears its own event along with the other
    // component.
    raiser->InvokeEvent(kName, Arg(3));
    EXPECT_EQ(listener->calls, 1);
    EXPECT_EQ(raiser->calls, 1);
}

TEST_F(ScriptBaseTest, PrintAllRegisteredEventsWritesOneLinePerRecord) {
    auto* s = Make<Subscriber>();
    s->AddEvent(EventName::AdShown_INTERSTITIAL, ORV_LISTENER_OF(s, &Subscriber::OnOther));
    // Starts after the subscriptions are made, so that only lines written from here on are
    // compared.
    engine::LogCapture capture;
    s->PrintAllRegisteredEvents();
    EXPECT_EQ(capture.Lines(),
              (std::vector<std::string>{"Event name: SettingsOpened, action: OnName",
                                        "Event name: AdShown_INTERSTITIAL, action: OnOther"}));
    capture.Clear();
    s->RemoveAllEvents();
    s->PrintAllRegisteredEvents();
    EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(ScriptBaseTest, BusListenersSurviveASceneLoadUnlessTheirOwnerRemovedThem) {
    int plainCalls = 0;
    // Not a ScriptBase, so no scene change or destroy step releases its listener.
    struct Plain {
        int* calls;
        void On(const Arg&) { ++*calls; }
    } plain{&plainCalls};
    Events::AddEvent(kName, Listener(&plain, &Plain::On));

    Subscriber* inScene = nullptr;
    rt().SetBuildList({"a.scene", "b.scene"});
    // Only a.scene gets a subscriber; b.scene loads as an empty tree. The count thus goes from 2
    // (plain and inScene) to 1 when the second load destroys the first scene's component, after
    // which inScene must not be used.
    rt().SetSceneLoader([&](const std::string& path) {
        engine::ObjectTree tree;
        if (path == "a.scene") inScene = tree.Add("s")->AddComponent<Subscriber>();
        return tree;
    });
    rt().LoadSceneNow(0);
    ASSERT_NE(inScene, nullptr);
    EXPECT_EQ(Added(kName), 2u);
    rt().LoadSceneNow(1);
    EXPECT_EQ(Added(kName), 1u);
    Events::InvokeEvent(kName, Arg());
    EXPECT_EQ(plainCalls, 1);
    // Needed before plain leaves scope: the bus would otherwise keep a pointer to a dead local,
    // and the count in TearDown would be one too high.
    Events::RemoveEvent(kName, Listener(&plain, &Plain::On));
}

}  // namespace
