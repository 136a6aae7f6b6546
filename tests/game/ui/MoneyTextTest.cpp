/*
 * Checks the coin and second-currency labels against the balances kept in GameLoop. A balance is
 * set before the component is added, so the first step must show it, and later changes reach the
 * label through the events that the Add and Spend calls raise when their last argument is true.
 * The pulse is measured through the object's local scale.
 */
#include "game/ui/MoneyText.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/ui/TextLabel.h"
#include "game/flow/GameLoop.h"
#include "game/ui/OtherCurrencyText.h"
#include "tests/support/TestWorld.h"

using game::GameLoop;

namespace {

TEST(MoneyText, ShowsTheBalanceAtStartAndPulsesOnEveryChange) {
    testsupport::TestWorld world;
    GameLoop::SetCoin(40);
    engine::SceneObject* o = world.Create("Coin Text");
    auto* label = o->AddComponent<engine::TextLabel>();
    o->AddComponent<game::MoneyText>();
    world.Step();
    EXPECT_EQ(label->GetText(), "40");

    GameLoop::AddCoin(5, true);
    EXPECT_EQ(label->GetText(), "45");
    world.Step(6);  // 0.1 s into the pulse
    const float grown = o->LocalScale().x;
    EXPECT_GT(grown, 1.05f);
    // A second event within the pulse snaps back to 1 and starts a fresh pulse.
    GameLoop::AddCoin(1, true);
    EXPECT_EQ(o->LocalScale(), engine::Vec3(1.0f));
    // Nine steps are 0.15 s, the peak of the pulse at 1.1, and nine more bring it back to 1, so a
    // whole pulse lasts 0.3 s.
    world.Step(9);
    EXPECT_NEAR(o->LocalScale().x, 1.1f, 1e-3);
    world.Step(9);
    EXPECT_NEAR(o->LocalScale().x, 1.0f, 1e-3);

    // Spending everything shows 0 and still pulses.
    GameLoop::SpendCoin(1000, true);
    // The balance was 46 and the request 1000: the spend stops at 0 and does not go negative.
    EXPECT_EQ(label->GetText(), "0");
    world.Step(9);
    EXPECT_NEAR(o->LocalScale().x, 1.1f, 1e-3);
    // Coins added without an event are not shown.
    GameLoop::AddCoin(7, false);
    EXPECT_EQ(label->GetText(), "0");
}

TEST(MoneyText, SecondCurrencyFollowsOnlyItsOwnEvents) {
    testsupport::TestWorld world;
    GameLoop::SetOtherCurrency(2);
    engine::SceneObject* o = world.Create("Gem Text");
    auto* label = o->AddComponent<engine::TextLabel>();
    o->AddComponent<game::OtherCurrencyText>();
    world.Step();
    EXPECT_EQ(label->GetText(), "2");
    GameLoop::AddCoin(5, true);
    EXPECT_EQ(label->GetText(), "2");
    GameLoop::AddOtherCurrency(3, true);
    EXPECT_EQ(label->GetText(), "5");
}

}  // namespace
