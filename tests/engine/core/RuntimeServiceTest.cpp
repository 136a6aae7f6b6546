/*
 * Checks two lifetimes: a service is built on first request and released after the scene's
 * objects, and the active runtime is the newest one still alive. Counter and User report through a
 * shared log, so the order of events is compared as text.
 */
#include <gtest/gtest.h>

#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// The writers do not test for null, so this must be set before a Counter is made and stay set
// until the world has been torn down.
std::vector<std::string>* gLog = nullptr;

struct Counter final : RuntimeService {
    explicit Counter(Runtime&) { gLog->push_back("service made"); }
    ~Counter() override { gLog->push_back("service gone"); }
    int uses = 0;
};

struct User : Component {
    void OnDestroyed() override {
        // Destroy calls can still reach the runtime's services.
        GetRuntime().Service<Counter>().uses++;
        gLog->push_back("user destroyed");
    }
};

TEST(RuntimeService, MadeOnceOnFirstUseAndReleasedAfterEveryObject) {
    std::vector<std::string> log;
    gLog = &log;
    {
        testsupport::TestWorld world;
        EXPECT_EQ(world.Rt().FindService<Counter>(), nullptr);
        Counter& a = world.Rt().Service<Counter>();
        Counter& b = world.Rt().Service<Counter>();
        EXPECT_EQ(&a, &b);
        EXPECT_EQ(world.Rt().FindService<Counter>(), &a);
        world.Create("u")->AddComponent<User>();
    }
    gLog = nullptr;
    EXPECT_EQ(log, (std::vector<std::string>{"service made", "user destroyed", "service gone"}));
}

}  // namespace

namespace {

TEST(Runtime, ActiveIsTheNewestLiveRuntimeWhateverOrderTheyEnd) {
    auto a = std::make_unique<Runtime>();
    auto b = std::make_unique<Runtime>();
    EXPECT_EQ(&Runtime::Active(), b.get());
    // Ending an older runtime changes nothing, while ending the newest must not leave Active
    // pointing at it.
    a.reset();
    EXPECT_EQ(&Runtime::Active(), b.get());
    auto c = std::make_unique<Runtime>();
    b.reset();
    EXPECT_EQ(&Runtime::Active(), c.get());
    c.reset();
    EXPECT_EQ(Runtime::ActiveOrNull(), nullptr);
    EXPECT_THROW(Runtime::Active(), std::logic_error);
}

}  // namespace
