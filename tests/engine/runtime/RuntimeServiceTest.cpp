/*
 * Checks what a runtime owns and how objects find their way to it. First, a service and a
 * component that uses it while being destroyed write to a shared log, which fixes the order of
 * creation and teardown. Then several runtimes live side by side, to show which one counts as
 * active and that an object keeps to the runtime holding it, turning to the active one only while
 * it belongs to none.
 */
#include <gtest/gtest.h>

#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Used without a null check below, so it must be set before the service is made and stay set until
// the world is gone.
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
        // Looking does not create: the log ends up with a single "service made", from the first
        // Service call.
        EXPECT_EQ(world.Rt().FindService<Counter>(), nullptr);
        Counter& a = world.Rt().Service<Counter>();
        Counter& b = world.Rt().Service<Counter>();
        EXPECT_EQ(&a, &b);
        EXPECT_EQ(world.Rt().FindService<Counter>(), &a);
        world.Create("u")->AddComponent<User>();
    }
    // The inner scope has ended the world by now, so the teardown entries are in the log and
    // nothing writes to it any more.
    gLog = nullptr;
    EXPECT_EQ(log, (std::vector<std::string>{"service made", "user destroyed", "service gone"}));
}

}  // namespace

namespace {

TEST(Runtime, ActiveIsTheNewestLiveRuntimeWhateverOrderTheyEnd) {
    auto a = std::make_unique<Runtime>();
    auto b = std::make_unique<Runtime>();
    EXPECT_EQ(&Runtime::Active(), b.get());
    a.reset();
    EXPECT_EQ(&Runtime::Active(), b.get());
    auto c = std::make_unique<Runtime>();
    // Ends the older of the two left, so "c" stays active.
    b.reset();
    EXPECT_EQ(&Runtime::Active(), c.get());
    c.reset();
    EXPECT_EQ(Runtime::ActiveOrNull(), nullptr);
    EXPECT_THROW(Runtime::Active(), std::logic_error);
}

struct Waiter : Component {
    // Suspends until a next frame that this test never runs, so the task still counts as running
    // when asked.
    TimedTask Wait() { co_await NextFrame(); }
};

// Objects and components reach their runtime through core's host interface: one that lives in
// an older runtime must keep reaching that one (its clocks, draws and tasks), not the newest.
TEST(Runtime, ObjectsReachTheRuntimeTheyLiveInAndLooseOnesTheActiveOne) {
    RuntimeConfig olderConfig;
    // The two runtimes get different seeds, so the seed a component reports tells which one it
    // reached.
    olderConfig.seed = 7;
    auto older = std::make_unique<Runtime>(std::move(olderConfig));
    SceneObject* object = older->CreateObject("Held");
    auto* held = object->AddComponent<Waiter>();
    RuntimeConfig newerConfig;
    newerConfig.seed = 9;
    auto newer = std::make_unique<Runtime>(std::move(newerConfig));
    ASSERT_EQ(&Runtime::Active(), newer.get());

    EXPECT_EQ(object->GetRuntime(), older.get());
    EXPECT_EQ(object->Host(), older.get());
    EXPECT_EQ(&held->GetRuntime(), older.get());
    EXPECT_EQ(&held->GetTime(), &older->GetTime());
    EXPECT_EQ(held->GetRandom().SeedValue(), 7u);
    held->StartTask(held->Wait());
    EXPECT_EQ(older->Tasks().RunningCount(*held), 1u);
    EXPECT_EQ(newer->Tasks().RunningCount(*held), 0u);
    held->StopAllTasks();
    EXPECT_EQ(older->Tasks().RunningCount(*held), 0u);

    // Built by a loader and not yet adopted: no runtime of its own, the active one serves it.
    ObjectTree tree;
    SceneObject* loose = tree.Add("Loose");
    auto* waiting = loose->AddComponent<Waiter>();
    EXPECT_EQ(loose->GetRuntime(), nullptr);
    EXPECT_EQ(&waiting->GetRuntime(), newer.get());
    EXPECT_EQ(waiting->GetRandom().SeedValue(), 9u);
    // The pointer taken before the move is still used afterwards: adoption takes over the object
    // itself, not a copy.
    newer->Adopt(std::move(tree));
    EXPECT_EQ(loose->GetRuntime(), newer.get());
}

}  // namespace
