// A change of several keys that an older build recorded before applying it: what the next start
// makes of a record its stopped process left behind (finished once, or dropped when it does not
// read).
#include "game/flow/StoredChange.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/PrefsStore.h"
#include "tests/support/TestWorld.h"

using game::StoredChange;

namespace {

TEST(StoredChange, ARecordLeftByAStoppedProcessIsFinishedOnceOrDropped) {
    struct Case {
        const char* record;
        int coins;  // after recovery, from 700
        int owned;
    } cases[] = {
        {"OwnedDancer=1;CurrentCoin=-150", -150, 1},  // finished: the values as recorded
        {"OwnedDancer=1", 700, 1},
        {"OwnedDancer=1;CurrentCoin=lots", 700, 0},  // damaged: nothing of it applied
        {"OwnedDancer=1;CurrentCoin=99999999999", 700, 0},
        {"OwnedDancer=1;=5", 700, 0},
        {"OwnedDancer", 700, 0},
        {"", 700, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        testsupport::TestWorld world;
        engine::PrefsStore& store = world.Rt().Prefs();
        store.SetInt("CurrentCoin", 700);
        store.SetString(StoredChange::kKey, c.record);
        StoredChange::Recover(store);
        EXPECT_FALSE(store.HasKey(StoredChange::kKey));
        // A second start finds nothing to finish: a coin change after the first stays.
        store.SetInt("CurrentCoin", store.GetInt("CurrentCoin", 0) + 1);
        StoredChange::Recover(store);
        EXPECT_EQ(store.GetInt("CurrentCoin", 0), c.coins + 1);
        EXPECT_EQ(store.GetInt("OwnedDancer", 0), c.owned);
    }
}

}  // namespace
