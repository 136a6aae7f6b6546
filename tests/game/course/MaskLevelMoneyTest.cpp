/*
 * Checks how the money total is counted from the masks in the runner's column, or from the
 * runner's own mask when there is no column. Collect and remove events ask for a recount that
 * happens when the frame is stepped, and the result goes into the static CurrentMoney and out
 * through TempMoneyChanged. MoneyWorld sets up the runner, a stray mask with the same tag and the
 * money component. The tests must therefore raise the event, step the world, and read the total
 * after that.
 */
#include "game/course/MaskLevelMoney.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/Runtime.h"
#include "framework/Events.h"
#include "game/mask/AutoIndex.h"
#include "game/mask/Collectable.h"
#include "game/mask/Collector.h"
#include "game/mask/ItemValueCounter.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Arg;
using game::Collectable;
using game::CollectableType;
using game::ItemValueCounter;
using game::MaskLevelMoney;
using OrvGameBase::EventName;
using OrvGameBase::Events;

// A runner (with or without the column) carrying a mask of its own worth `runnerValue`.
class MoneyWorld {
public:
    // The counters' values are written after the step in which the components start, so that
    // nothing done at start can replace them.
    MoneyWorld(bool withColumn, int runnerValue) {
        MaskLevelMoney::CurrentMoney = 0;
        // A course mask waiting on the track carries the carrier tag as well; it is not the
        // runner's.
        auto* stray = world.Create("Course Mask");
        stray->SetTag("Player");
        stray->AddComponent<game::AutoIndex>();
        stray->AddComponent<ItemValueCounter>();
        stray->AddComponent<Collectable>()->collectableType = CollectableType::Mask;
        runner = world.Create("Runner");
        runner->SetTag("Player");
        runner->AddComponent<game::AutoIndex>();
        runnerCounter = runner->AddComponent<ItemValueCounter>();
        if (withColumn) runner->AddComponent<game::Collector>();
        world.Create("Money")->AddComponent<MaskLevelMoney>();
        world.Step();
        runnerCounter->value = runnerValue;
        // 50 makes a wrongly counted stray obvious: the case without a column would give 57
        // instead of 7.
        stray->GetComponent<ItemValueCounter>()->value = 50;
    }
    ~MoneyWorld() {
        // The column is a static list. It is emptied while the world still exists, so no reference
        // to this world's objects is left for the next test.
        game::Collector::Collectables.clear();
        MaskLevelMoney::CurrentMoney = 0;
    }

    // A mask that is not yet in the column; the test adds it by raising AddCollactableToStack with
    // the returned pointer. As in the constructor, the value is set after the step.
    Collectable* Mask(int value) {
        auto* o = world.Create("Mask " + std::to_string(masks++));
        o->SetTag("Collectable");
        o->AddComponent<engine::RigidBody>()->isKinematic = true;
        o->AddComponent<engine::BoxCollider>();
        o->AddComponent<game::AutoIndex>();
        auto* counter = o->AddComponent<ItemValueCounter>();
        auto* c = o->AddComponent<Collectable>();
        c->collectableType = CollectableType::Mask;
        world.Step();
        counter->value = value;
        return c;
    }
    // An argument that is not an int becomes -1, so it shows up as a mismatch instead of being
    // skipped.
    static std::vector<int> Totals(const testsupport::EventRecorder& events) {
        std::vector<int> out;
        for (const Arg& a : events.ArgsOf(EventName::TempMoneyChanged))
            out.push_back(a.As<int>().value_or(-1));
        return out;
    }

    testsupport::TestWorld world;
    engine::SceneObject* runner = nullptr;
    ItemValueCounter* runnerCounter = nullptr;
    int masks = 0;
};

TEST(MaskLevelMoney, WithoutAColumnTheRunnersOwnMaskCountsAndAnEmptyColumnCountsNothing) {
    struct Case {
        const char* name;
        bool withColumn;
        bool runnerCounterEnabled;
        int expected;
    };
    // With a column the runner's own 7 is left out even when the column is empty, and a disabled
    // counter adds nothing.
    for (const Case& c : {Case{"no column", false, true, 7}, Case{"empty column", true, true, 0},
                          Case{"no column, counter off", false, false, 0}}) {
        SCOPED_TRACE(c.name);
        MoneyWorld w(c.withColumn, 7);
        w.runnerCounter->SetEnabled(c.runnerCounterEnabled);
        // 99 matches no expected result, so a recount that did not happen cannot pass.
        MaskLevelMoney::CurrentMoney = 99;
        // A piece that went to nobody in the column still makes the total be counted afresh.
        auto* piece = w.world.Create("piece")->AddComponent<Collectable>();
        piece->collectableType = CollectableType::Hat;
        testsupport::EventRecorder events;
        Events::InvokeEvent(EventName::AddCollactableToStack, Arg(piece));
        EXPECT_TRUE(events.ArgsOf(EventName::TempMoneyChanged).empty()) << "before the frame ends";
        w.world.Step();
        EXPECT_EQ(MaskLevelMoney::CurrentMoney, c.expected);
        EXPECT_EQ(MoneyWorld::Totals(events), std::vector<int>{c.expected});
    }
}

TEST(MaskLevelMoney, TwoChangesInOneFrameBothAnnounceTheFinalTotal) {
    MoneyWorld w(true, 5);
    Collectable* first = w.Mask(3);
    Collectable* second = w.Mask(4);
    Events::InvokeEvent(EventName::AddCollactableToStack, Arg(first));
    w.world.Step();
    ASSERT_EQ(MaskLevelMoney::CurrentMoney, 3);

    testsupport::EventRecorder events;
    // In one frame: the second mask joins, and the first gets eyes (worth 2).
    Events::InvokeEvent(EventName::AddCollactableToStack, Arg(second));
    // The first mask's index on the piece sends the eyes' value to that mask.
    auto* eyes = w.world.Create("eyes")->AddComponent<Collectable>();
    eyes->collectableType = CollectableType::Eyes;
    eyes->colliderAutoIndex = first->GetComponent<game::AutoIndex>()->selfIndex;
    Events::InvokeEvent(EventName::AddCollactableToStack, Arg(eyes));
    w.world.Step();
    // (3 + 2) + 4 = 9, announced twice. Counting at the moment of each event would have given 7
    // first, so both recounts must run after both changes.
    EXPECT_EQ(MoneyWorld::Totals(events), (std::vector<int>{9, 9}));

    // Leaving the column takes the mask's value off the total.
    events.Clear();
    // The first mask leaves with its eyes: 9 - 5 = 4.
    first->RemoveMeFromCollector();
    w.world.Step();
    EXPECT_EQ(MoneyWorld::Totals(events), std::vector<int>{4});
    EXPECT_EQ(MaskLevelMoney::GetMoneyAmount(), 4);
}

TEST(MaskLevelMoney, OtherArgumentsChangeNothingAndManualMoneyAnnouncesTheAmount) {
    MoneyWorld w(true, 0);
    // The column is empty, so a recount would give 0. The 6 survives only if an int argument and
    // an empty one are both ignored.
    MaskLevelMoney::CurrentMoney = 6;
    testsupport::EventRecorder events;
    Events::InvokeEvent(EventName::AddCollactableToStack, Arg(3));
    Events::InvokeEvent(EventName::RemoveCollectableFromStack, Arg());
    w.world.Step(2);
    EXPECT_EQ(MaskLevelMoney::CurrentMoney, 6);
    EXPECT_EQ(events.Count(EventName::TempMoneyChanged), 0);

    // No step is needed here: the total changes at once, and the event carries the 4 that was
    // added, not the new total of 10.
    MaskLevelMoney::AddMoneyManually(4);
    EXPECT_EQ(MaskLevelMoney::CurrentMoney, 10);
    EXPECT_EQ(MoneyWorld::Totals(events), std::vector<int>{4});
}

}  // namespace
