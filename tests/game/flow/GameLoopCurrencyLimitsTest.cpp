// The currency and progress counters at the integer's limits: balances and per-level counters stop
// at the limit, the events carry the stored balance, and nothing wraps (the sanitizer build aborts
// on a signed overflow, so these cases also guard against one).
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

#include "engine/platform/PrefsStore.h"
#include "framework/RunState.h"
#include "game/flow/GameLoop.h"
#include "game/motion/CharSelector.h"
#include "game/ui/LevelText.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/TestWorld.h"

using game::GameLoop;
using OrvGameBase::EventName;

namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

enum class Op { AddCoin, SpendCoin, AddOther, SpendOther };

// One currency call: the balance stored beforehand, the amount passed, and the value expected both
// in the store and in the event.
struct Case {
    const char* name;
    Op op;
    int balance;
    int amount;
    int expected;
    EventName event;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Failures then show the name instead of raw bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class GameLoopCurrencyLimits : public ::testing::TestWithParam<Case> {
protected:
    // The world is a member, so it exists before SetUp and until after TearDown; both resets run
    // while it is alive.
    void SetUp() override { OrvGameBase::RunState::ResetAll(); }
    void TearDown() override { OrvGameBase::RunState::ResetAll(); }
    testsupport::TestWorld world_;
};

TEST_P(GameLoopCurrencyLimits, BalanceStopsAtTheLimitAndTheEventCarriesIt) {
    const Case& c = GetParam();
    testsupport::EventRecorder rec;
    // Picks which of the two balances is planted here and read back at the end.
    const bool coin = c.op == Op::AddCoin || c.op == Op::SpendCoin;
    if (coin)
        GameLoop::SetCoin(c.balance);
    else
        GameLoop::SetOtherCurrency(c.balance);
    switch (c.op) {
        case Op::AddCoin:
            GameLoop::AddCoin(c.amount, true);
            break;
        case Op::SpendCoin:
            GameLoop::SpendCoin(c.amount, true);
            break;
        case Op::AddOther:
            GameLoop::AddOtherCurrency(c.amount, true);
            break;
        case Op::SpendOther:
            GameLoop::SpendOtherCurrency(c.amount, true);
            break;
    }
    EXPECT_EQ(coin ? GameLoop::Coin() : GameLoop::OtherCurrency(), c.expected);
    // The recorder was already listening when the balance was planted, so a count of one also
    // shows that setting a balance raises no earned or spent event.
    ASSERT_EQ(rec.ArgsOf(c.event).size(), 1u);
    // No case expects -1, so an event without an integer argument cannot pass by chance.
    EXPECT_EQ(rec.ArgsOf(c.event)[0].As<int>().value_or(-1), c.expected);
}

// Spending stops at zero from below: a balance of kMin becomes 0 after spending 1, while adding a
// negative amount may go down to kMin. Spending a negative amount raises the balance: 7 minus kMin
// would be 2147483655, so it stops at 2147483647. The last argument turns each name into part of
// the test's name, so names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameLoopCurrencyLimits,
    ::testing::Values(
        Case{"AddCoinPastTheTop", Op::AddCoin, kMax - 5, 10, kMax, EventName::CoinEarned},
        Case{"AddCoinExactlyToTheTop", Op::AddCoin, kMax - 10, 10, kMax, EventName::CoinEarned},
        Case{"AddCoinToAFullBalance", Op::AddCoin, kMax, kMax, kMax, EventName::CoinEarned},
        Case{"AddCoinNegativePastTheBottom", Op::AddCoin, kMin + 5, -10, kMin,
             EventName::CoinEarned},
        Case{"SpendCoinOfTheMostNegativeAmount", Op::SpendCoin, 7, kMin, kMax,
             EventName::CoinSpent},
        Case{"SpendCoinFromTheBottom", Op::SpendCoin, kMin, kMax, 0, EventName::CoinSpent},
        Case{"SpendCoinEverything", Op::SpendCoin, kMax, kMax, 0, EventName::CoinSpent},
        Case{"AddOtherPastTheTop", Op::AddOther, kMax, 1, kMax, EventName::OtherCurrencyEarned},
        Case{"AddOtherNegativePastTheBottom", Op::AddOther, kMin, -1, kMin,
             EventName::OtherCurrencyEarned},
        Case{"SpendOtherOfTheMostNegativeAmount", Op::SpendOther, 1, kMin, kMax,
             EventName::OtherCurrencySpent},
        Case{"SpendOtherFromTheBottom", Op::SpendOther, kMin, 1, 0, EventName::OtherCurrencySpent}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(GameLoopCurrencyCounters, PerLevelCountersStopAtTheirLimits) {
    testsupport::TestWorld world;
    OrvGameBase::RunState::ResetAll();
    GameLoop::CoinsEarnedInLevel = kMax - 1;
    // The sum would be four past the limit, and those four are dropped rather than remembered.
    // That is why taking 3 away next gives kMax - 3 and not kMax.
    GameLoop::AddCoin(5, false);
    EXPECT_EQ(GameLoop::CoinsEarnedInLevel, kMax);
    GameLoop::AddCoin(-3, false);
    EXPECT_EQ(GameLoop::CoinsEarnedInLevel, kMax - 3) << "a counter at its limit moves back";

    // The same at the other end: a negative amount lowers the counter, and kMin + 1 plus kMin
    // would pass the bottom.
    GameLoop::CoinsEarnedInLevel = kMin + 1;
    GameLoop::AddCoin(kMin, false);
    EXPECT_EQ(GameLoop::CoinsEarnedInLevel, kMin);

    // Balance and collected counter both start at the top, so one more coin on either would
    // overflow if it were not held.
    GameLoop::SetCoin(kMax);
    GameLoop::CoinsCollectedInLevel = kMax;
    GameLoop::CollectCoin(engine::Arg());
    EXPECT_EQ(GameLoop::CoinsCollectedInLevel, kMax);
    EXPECT_EQ(GameLoop::Coin(), kMax);
    OrvGameBase::RunState::ResetAll();
}

TEST(GameLoopProgressCounters, LevelAndStageStopAtTheTop) {
    testsupport::TestWorld world;
    OrvGameBase::RunState::ResetAll();
    GameLoop::SetLevel(kMax);  // what --level 2147483647 stores
    GameLoop::SetStage(kMax);
    // Ending a level moves the stored level on by one, which has no room left at kMax.
    GameLoop::LevelEnd(engine::Arg());
    GameLoop::StageEnd(engine::Arg());
    EXPECT_EQ(GameLoop::Level(), kMax) << "the level never wraps to a negative one";
    EXPECT_EQ(GameLoop::Stage(), kMax);
    EXPECT_EQ(game::LevelText::Format("Level ", kMax, 1, false, 0), "Level 2147483647");
    // The most negative level has no positive counterpart in int, so the text must be made without
    // negating it.
    EXPECT_EQ(game::LevelText::Format("Level ", kMin, -1, true, 2), "Level -2147483648-2");
    OrvGameBase::RunState::ResetAll();
}

TEST(StoredProgress, HostileStoredValuesReadAsTheirDefaults) {
    testsupport::TestWorld world;
    OrvGameBase::RunState::ResetAll();
    engine::PrefsStore& store = world.Rt().Prefs();
    // Written straight to the store, past the setters of GameLoop. Levels and stages count from 1,
    // so 0 is out of range for a stage, while the selected character falls back to 0.
    store.SetInt("CurrentLevel", -7);
    store.SetInt("CurrentStage", 0);
    store.SetInt("CurrentCoin", -100);
    store.SetInt(game::CharSelector::kKey, -3);
    EXPECT_EQ(GameLoop::Level(), 1);
    EXPECT_EQ(GameLoop::Stage(), 1);
    EXPECT_EQ(GameLoop::Coin(), -100) << "a balance below zero is the game's own and kept";
    EXPECT_EQ(game::CharSelector::GetSelectedCharacter(), 0);
    // Reading the bad value also leaves a log line naming the key, the value and the lower bound;
    // the upper bound is not compared.
    EXPECT_TRUE(world.Log().Contains("prefs: stored 'CurrentLevel' is -7, outside 1 to"));
    // A level played from the planted value goes on from the default, and is stored.
    GameLoop::LevelEnd(engine::Arg());
    // Counted from the default: 1 + 1 gives 2, where the planted -7 would have given -6.
    EXPECT_EQ(GameLoop::Level(), 2);
    // Asks the store itself, so the planted value has really been overwritten and is not just
    // hidden by the default.
    EXPECT_EQ(store.GetInt("CurrentLevel"), 2);
    OrvGameBase::RunState::ResetAll();
}

}  // namespace
