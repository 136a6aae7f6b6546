/*
 * Pins the event enumeration to the numbers kept in stored scenes, where a changed number would
 * turn one event into another. An expected table is compared entry by entry with the table of
 * names, and each entry is also taken from number to text and from number back to enumerator. A
 * last test goes the other way and checks that numbers without a name are refused by the lookup
 * and still give a readable text.
 */
#include "framework/EventName.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using OrvGameBase::EventName;

namespace {

struct NamedNumber {
    const char* text;
    int value;
};

// The numbers stored in scenes, in declaration order.
const std::vector<NamedNumber> kExpected = {
    {"Undefined", -1},
    {"TouchBegin", 0},
    {"TouchHold", 1},
    {"TouchEnd", 2},
    {"CoinEarned", 3},
    {"CoinSpent", 4},
    {"CoinCollected", 5},
    {"OtherCurrencyEarned", 31},
    {"OtherCurrencySpent", 32},
    {"OtherCurrencyCollected", 33},
    {"LevelBegin", 6},
    {"LevelEnd", 7},
    {"LevelFail", 8},
    {"LevelRestart", 9},
    {"LevelSkip", 10},
    {"LevelPrevious", 11},
    {"StageBegin", 12},
    {"StageSuccess", 13},
    {"StageFail", 14},
    {"SettingsOpened", 15},
    {"SettingsClosed", 16},
    {"ShopOpened", 17},
    {"ShopClosed", 18},
    {"SceneChanged", 19},
    {"PlayerInputDecided", 20},
    {"PlayerInputActive", 21},
    {"PlayerDie", 22},
    {"PlayerWin", 23},
    {"OpponentWin", 24},
    {"ProgressCompleted", 25},
    {"VirtualCameraChange", 26},
    {"TapTimingDecisionComplete", 27},
    {"SuccessUIShow", 28},
    {"AddCollactableToStack", 29},
    {"RemoveMaskParts", 30},
    {"RemoveCollectableFromStack", 36},
    {"StopJiggle", 34},
    {"StartJiggle", 35},
    {"ChangeMaskColor", 37},
    {"TempMoneyChanged", 38},
    {"MaskSell", 39},
    {"ItemCollectText", 40},
    {"LevelUp", 41},
    {"LevelDown", 42},
    {"ConfigFetched", 99},
    {"AdShown_INTERSTITIAL", 100},
    {"AdRequest_INTERSTITIAL", 101},
    {"AdSuccess_INTERSTITIAL", 102},
    {"AdShown_REWARDED", 103},
    {"AdRequest_REWARDED", 104},
    {"AdSuccess_REWARDED", 105},
    {"AdFail_REWARDED", 106},
    {"LATE_UPDATE", 107},
    {"AdGameStop", 108},
    {"AdGameResume", 109},
};

TEST(EventsTestNames, TableHoldsEveryNameWithItsStoredNumber) {
    const auto all = OrvGameBase::AllEventNames();
    // Both tables are indexed together below, so a difference in length has to end the test here.
    ASSERT_EQ(all.size(), kExpected.size());
    for (size_t i = 0; i < kExpected.size(); ++i) {
        SCOPED_TRACE(kExpected[i].text);
        // Comparing by position also fixes the order of the table, which is not numeric: 31 to 33
        // come straight after 5, and 36 comes before 34.
        EXPECT_STREQ(all[i].text, kExpected[i].text);
        EXPECT_EQ(static_cast<int>(all[i].name), kExpected[i].value);
        EXPECT_EQ(OrvGameBase::EventNameToString(static_cast<EventName>(kExpected[i].value)),
                  kExpected[i].text);
        const auto back = OrvGameBase::EventNameFromInt(kExpected[i].value);
        // An assertion rather than an expectation, because the next line dereferences the
        // optional.
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(static_cast<int>(*back), kExpected[i].value);
    }
}

TEST(EventsTestNames, EnumeratorsCarryTheirNumbers) {
    // Spot checks against the enumeration itself, where declaration order and number differ.
    EXPECT_EQ(static_cast<int>(EventName::OtherCurrencyEarned), 31);
    EXPECT_EQ(static_cast<int>(EventName::RemoveCollectableFromStack), 36);
    EXPECT_EQ(static_cast<int>(EventName::StopJiggle), 34);
    EXPECT_EQ(static_cast<int>(EventName::LATE_UPDATE), 107);
    EXPECT_EQ(static_cast<int>(EventName::AdShown_INTERSTITIAL), 100);
    EXPECT_EQ(static_cast<int>(EventName::Undefined), -1);
}

TEST(EventsTestNames, NumbersOutsideTheEnumerationAreNotNames) {
    // Built from the expected table and not from the code under test, so the lookup is judged
    // against an independent set.
    const std::set<int> names = [] {
        std::set<int> s;
        for (const auto& e : kExpected)
            s.insert(e.value);
        return s;
    }();
    // The range passes both ends, -1 and 109, and crosses the unused stretch from 43 to 98. The
    // check works in both directions: a listed number must be found, and an unlisted one must not.
    for (int v = -5; v <= 115; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(OrvGameBase::EventNameFromInt(v).has_value(), names.count(v) == 1);
    }
    // Numbers far outside must also come back empty, so a lookup that indexes by number needs a
    // bounds check on both sides.
    EXPECT_FALSE(OrvGameBase::EventNameFromInt(1 << 30).has_value());
    EXPECT_FALSE(OrvGameBase::EventNameFromInt(-(1 << 30)).has_value());
    // The two text functions differ for an unnamed number: this one returns null, which a caller
    // must check before use, while EventNameToString builds a text that contains the number. 43
    // tests a gap inside the range and 500 a number beyond it.
    EXPECT_EQ(OrvGameBase::EventNameText(static_cast<EventName>(500)), nullptr);
    EXPECT_EQ(OrvGameBase::EventNameToString(static_cast<EventName>(500)), "EventName(500)");
    EXPECT_EQ(OrvGameBase::EventNameToString(static_cast<EventName>(43)), "EventName(43)");
}

}  // namespace
