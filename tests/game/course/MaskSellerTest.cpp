/*
 * Checks that a mask reaching the stall is sold once: its value is added to the coins, it leaves
 * the column, and it travels by way of the begin point to the target. SellMask takes a collectable
 * through the whole sequence of building, starting, joining the column and moving into the stall's
 * trigger, while one test calls the trigger handler directly to get two contacts in a frame.
 * Coins, the icon count and the column are static, so tests set the starting values they rely on
 * and the fixture empties the column at the end.
 */
#include "game/course/MaskSeller.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/course/DiamondUIAnim.h"
#include "game/flow/GameLoop.h"
#include "game/mask/AutoIndex.h"
#include "game/mask/Collectable.h"
#include "game/mask/Collector.h"
#include "game/mask/ItemValueCounter.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Vec3;
using game::Collectable;
using game::CollectableType;
using OrvGameBase::EventName;

class MaskSellerTest : public ::testing::Test {
protected:
    MaskSellerTest() {
        world.Rt().Service<engine::PhysicsWorld>();
        auto* runner = world.Create("Runner");
        runner->SetTag("Player");
        runner->AddComponent<game::Collector>();
        auto* stall = world.Create("stall");
        stall->SetPosition(Vec3(0, 0, 10));
        stall->AddComponent<engine::BoxCollider>()->isTrigger = true;
        seller = stall->AddComponent<game::MaskSeller>();
        begin = world.Create("begin");
        begin->SetPosition(Vec3(3, 1, 10));
        target = world.Create("target");
        target->SetPosition(Vec3(5, 1, 12));
        seller->beginPos = engine::Ref<engine::SceneObject>(begin);
        seller->targetPos = engine::Ref<engine::SceneObject>(target);
        seller->moveDuration = 0.5f;
        // The path and the duration are set before this step, so the seller has them when it
        // starts.
        world.Step();
    }
    // The static column is emptied here, while the world and the masks in it are still alive;
    // members are destroyed after this body.
    ~MaskSellerTest() override { game::Collector::Collectables.clear(); }

    // A mask of the column, worth `value`, that runs into the stall.
    engine::SceneObject* SellMask(int value, CollectableType type = CollectableType::Mask) {
        auto* o = world.Create("mask");
        o->SetTag("Collectable");
        o->AddComponent<engine::RigidBody>()->isKinematic = true;
        o->AddComponent<engine::BoxCollider>();
        o->AddComponent<game::AutoIndex>();
        auto* counter = o->AddComponent<game::ItemValueCounter>();
        auto* c = o->AddComponent<Collectable>();
        c->collectableType = type;
        // The components start in this step and the value is written after it, so starting cannot
        // overwrite the value.
        world.Step();
        counter->value = value;
        // Pieces skip this block: they do not join the column and stay kinematic, but are moved
        // into the stall like the masks.
        if (type == CollectableType::Mask) {
            OrvGameBase::Events::InvokeEvent(EventName::AddCollactableToStack, engine::Arg(c));
            // Turned off so that finding the body kinematic after the sale proves that the sale
            // made it so.
            o->GetComponent<engine::RigidBody>()->isKinematic = false;
        }
        world.Step();
        // The stall's own position, which puts the mask's collider inside the trigger. The two
        // frames that follow give the physics time to report the contact.
        o->SetPosition(Vec3(0, 0, 10));
        world.Step(2);
        return o;
    }

    testsupport::TestWorld world;
    game::MaskSeller* seller = nullptr;
    engine::SceneObject* begin = nullptr;
    engine::SceneObject* target = nullptr;
};

TEST_F(MaskSellerTest, SoldMaskPaysItsValueLeavesTheColumnAndWalksThePath) {
    game::GameLoop::SetCoin(10);
    testsupport::EventRecorder events;
    engine::SceneObject* mask = SellMask(6);
    // 10 + 6 = 16, and the icon count checked below equals the mask's value as well.
    EXPECT_EQ(game::GameLoop::Coin(), 16);
    EXPECT_EQ(events.Count(EventName::CoinEarned), 1);
    EXPECT_EQ(game::DiamondUIAnim::InstantiateCount, 6);
    EXPECT_EQ(events.Count(EventName::RemoveCollectableFromStack), 1);
    EXPECT_TRUE(game::Collector::Collectables.empty());
    EXPECT_EQ(mask->GetComponent<Collectable>(), nullptr) << "it cannot be sold again";
    EXPECT_TRUE(mask->GetComponent<engine::RigidBody>()->IsKinematic());

    // The begin point is only passed on the way, so the smallest distance over all frames is kept;
    // the final position could not show that the mask had been there.
    float nearestBegin = 1e9f;
    for (int i = 0; i < 50; ++i) {
        world.Step();
        nearestBegin = std::min(nearestBegin, glm::distance(mask->Position(), begin->Position()));
    }
    EXPECT_LT(nearestBegin, 1e-3f) << "the first leg ends at the path's first point";
    EXPECT_NEAR(glm::distance(mask->Position(), target->Position()), 0.0f, 1e-3f);
    // Read again after the whole walk, which shows that moving on from the stall does not pay a
    // second time.
    EXPECT_EQ(game::GameLoop::Coin(), 16) << "paid once";
}

TEST_F(MaskSellerTest, WorthlessMaskSellsForNothingButStillAnnouncesTheCoins) {
    game::GameLoop::SetCoin(10);
    // A leftover count that the sale must overwrite with 0; starting from 0 would prove nothing.
    game::DiamondUIAnim::InstantiateCount = 9;
    testsupport::EventRecorder events;
    SellMask(0);
    EXPECT_EQ(game::GameLoop::Coin(), 10);
    ASSERT_EQ(events.Count(EventName::CoinEarned), 1);
    // The event carries the coin total, 10, and not the 0 earned by this sale.
    EXPECT_EQ(events.ArgsOf(EventName::CoinEarned)[0].As<int>(), 10);
    EXPECT_EQ(game::DiamondUIAnim::InstantiateCount, 0) << "no icons fly";
}

TEST_F(MaskSellerTest, SecondContactOfASoldMaskInTheSameFramePaysNothing) {
    game::GameLoop::SetCoin(10);
    auto* o = world.Create("mask");
    // The handler is called by hand below, so this mask needs no body, tag or place in the column.
    auto* collider = o->AddComponent<engine::BoxCollider>();
    o->AddComponent<game::AutoIndex>();
    auto* counter = o->AddComponent<game::ItemValueCounter>();
    o->AddComponent<Collectable>()->collectableType = CollectableType::Mask;
    world.Step();
    counter->value = 3;
    // Two contacts within one step: the collectable is only removed at the end of the frame.
    seller->OnTriggerEntered(*collider);
    // The collectable is still attached at this point, so the seller cannot rely on its absence to
    // refuse the second contact. Paying twice would give 16 and not 13.
    seller->OnTriggerEntered(*collider);
    EXPECT_EQ(game::GameLoop::Coin(), 13);
}

TEST_F(MaskSellerTest, PiecesAreNotSold) {
    game::GameLoop::SetCoin(10);
    engine::SceneObject* piece = SellMask(4, CollectableType::Eyes);
    EXPECT_EQ(game::GameLoop::Coin(), 10);
    // The piece keeps its Collectable, so it was not treated as sold in spite of its value of 4.
    EXPECT_NE(piece->GetComponent<Collectable>(), nullptr);
}

}  // namespace
