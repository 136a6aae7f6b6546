#pragma once
// EventName: the identifier of a bus event. The numbers are part of the saved scene data
// (configurable triggers and listeners store them), so they are fixed and not in declaration
// order; never renumber an entry, only add new ones.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace OrvGameBase {

enum class EventName : int32_t {
    Undefined = -1,
    TouchBegin = 0,
    TouchHold = 1,
    TouchEnd = 2,
    CoinEarned = 3,
    CoinSpent = 4,
    CoinCollected = 5,
    OtherCurrencyEarned = 31,
    OtherCurrencySpent = 32,
    OtherCurrencyCollected = 33,
    LevelBegin = 6,
    LevelEnd = 7,
    LevelFail = 8,
    LevelRestart = 9,
    LevelSkip = 10,
    LevelPrevious = 11,
    StageBegin = 12,
    StageSuccess = 13,
    StageFail = 14,
    SettingsOpened = 15,
    SettingsClosed = 16,
    ShopOpened = 17,
    ShopClosed = 18,
    SceneChanged = 19,
    PlayerInputDecided = 20,
    PlayerInputActive = 21,
    PlayerDie = 22,
    PlayerWin = 23,
    OpponentWin = 24,
    ProgressCompleted = 25,
    VirtualCameraChange = 26,
    TapTimingDecisionComplete = 27,
    SuccessUIShow = 28,
    AddCollactableToStack = 29,
    RemoveMaskParts = 30,
    RemoveCollectableFromStack = 36,
    StopJiggle = 34,
    StartJiggle = 35,
    ChangeMaskColor = 37,
    TempMoneyChanged = 38,
    MaskSell = 39,
    ItemCollectText = 40,
    LevelUp = 41,
    LevelDown = 42,
    ConfigFetched = 99,
    AdShown_INTERSTITIAL = 100,
    AdRequest_INTERSTITIAL = 101,
    AdSuccess_INTERSTITIAL = 102,
    AdShown_REWARDED = 103,
    AdRequest_REWARDED = 104,
    AdSuccess_REWARDED = 105,
    AdFail_REWARDED = 106,
    LATE_UPDATE = 107,
    AdGameStop = 108,
    AdGameResume = 109,
};

// The smallest and largest numbers of the enumeration, for tables indexed by number.
inline constexpr int32_t kMinEventNameValue = -1;
inline constexpr int32_t kMaxEventNameValue = 109;

struct EventNameEntry {
    EventName name;
    const char* text;  // the enumerator's name
};

// Every name of the enumeration, once each, in declaration order.
std::span<const EventNameEntry> AllEventNames();

// The enumerator's name ("TouchBegin"), or null for a number that is not a name.
const char* EventNameText(EventName name);
// The enumerator's name, or "EventName(500)" for a number that is not a name (logs, reports).
std::string EventNameToString(EventName name);
bool IsEventName(EventName name);
// The name with that number, or empty when the number is not a name.
std::optional<EventName> EventNameFromInt(int value);

}  // namespace OrvGameBase
