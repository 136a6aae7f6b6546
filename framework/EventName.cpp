/*
 * Translates event identifiers between number and text. One hand-kept list of name and text pairs
 * is turned at compile time into a flat array indexed by number, and the text lookup reads that
 * array. The string conversion, the validity test and the conversion from an integer all go
 * through that one lookup, so they agree on which numbers are names. All the data is constant, so
 * nothing has to be initialized before the first call.
 */
#include "framework/EventName.h"

#include <array>

namespace OrvGameBase {

namespace {

// Spelled through a macro so the text can never drift from the enumerator.
#define ORV_EVENT_NAME_ENTRY(n) \
    EventNameEntry {            \
        EventName::n, #n        \
    }

// A new enumerator needs an entry here as well: the lookups below, the slots the bus creates and
// the registered enumeration are all filled from this list.
constexpr std::array kEventNames = {
    ORV_EVENT_NAME_ENTRY(Undefined),
    ORV_EVENT_NAME_ENTRY(TouchBegin),
    ORV_EVENT_NAME_ENTRY(TouchHold),
    ORV_EVENT_NAME_ENTRY(TouchEnd),
    ORV_EVENT_NAME_ENTRY(CoinEarned),
    ORV_EVENT_NAME_ENTRY(CoinSpent),
    ORV_EVENT_NAME_ENTRY(CoinCollected),
    ORV_EVENT_NAME_ENTRY(OtherCurrencyEarned),
    ORV_EVENT_NAME_ENTRY(OtherCurrencySpent),
    ORV_EVENT_NAME_ENTRY(OtherCurrencyCollected),
    ORV_EVENT_NAME_ENTRY(LevelBegin),
    ORV_EVENT_NAME_ENTRY(LevelEnd),
    ORV_EVENT_NAME_ENTRY(LevelFail),
    ORV_EVENT_NAME_ENTRY(LevelRestart),
    ORV_EVENT_NAME_ENTRY(LevelSkip),
    ORV_EVENT_NAME_ENTRY(LevelPrevious),
    ORV_EVENT_NAME_ENTRY(StageBegin),
    ORV_EVENT_NAME_ENTRY(StageSuccess),
    ORV_EVENT_NAME_ENTRY(StageFail),
    ORV_EVENT_NAME_ENTRY(SettingsOpened),
    ORV_EVENT_NAME_ENTRY(SettingsClosed),
    ORV_EVENT_NAME_ENTRY(ShopOpened),
    ORV_EVENT_NAME_ENTRY(ShopClosed),
    ORV_EVENT_NAME_ENTRY(SceneChanged),
    ORV_EVENT_NAME_ENTRY(PlayerInputDecided),
    ORV_EVENT_NAME_ENTRY(PlayerInputActive),
    ORV_EVENT_NAME_ENTRY(PlayerDie),
    ORV_EVENT_NAME_ENTRY(PlayerWin),
    ORV_EVENT_NAME_ENTRY(OpponentWin),
    ORV_EVENT_NAME_ENTRY(ProgressCompleted),
    ORV_EVENT_NAME_ENTRY(VirtualCameraChange),
    ORV_EVENT_NAME_ENTRY(TapTimingDecisionComplete),
    ORV_EVENT_NAME_ENTRY(SuccessUIShow),
    ORV_EVENT_NAME_ENTRY(AddCollactableToStack),
    ORV_EVENT_NAME_ENTRY(RemoveMaskParts),
    ORV_EVENT_NAME_ENTRY(RemoveCollectableFromStack),
    ORV_EVENT_NAME_ENTRY(StopJiggle),
    ORV_EVENT_NAME_ENTRY(StartJiggle),
    ORV_EVENT_NAME_ENTRY(ChangeMaskColor),
    ORV_EVENT_NAME_ENTRY(TempMoneyChanged),
    ORV_EVENT_NAME_ENTRY(MaskSell),
    ORV_EVENT_NAME_ENTRY(ItemCollectText),
    ORV_EVENT_NAME_ENTRY(LevelUp),
    ORV_EVENT_NAME_ENTRY(LevelDown),
    ORV_EVENT_NAME_ENTRY(ConfigFetched),
    ORV_EVENT_NAME_ENTRY(AdShown_INTERSTITIAL),
    ORV_EVENT_NAME_ENTRY(AdRequest_INTERSTITIAL),
    ORV_EVENT_NAME_ENTRY(AdSuccess_INTERSTITIAL),
    ORV_EVENT_NAME_ENTRY(AdShown_REWARDED),
    ORV_EVENT_NAME_ENTRY(AdRequest_REWARDED),
    ORV_EVENT_NAME_ENTRY(AdSuccess_REWARDED),
    ORV_EVENT_NAME_ENTRY(AdFail_REWARDED),
    ORV_EVENT_NAME_ENTRY(LATE_UPDATE),
    ORV_EVENT_NAME_ENTRY(AdGameStop),
    ORV_EVENT_NAME_ENTRY(AdGameResume),
};

#undef ORV_EVENT_NAME_ENTRY

// From -1 to 109 inclusive makes 111 slots; the + 1 counts both ends.
constexpr size_t kTableSize = kMaxEventNameValue - kMinEventNameValue + 1;

// Text by number, null where the number is not a name: lookups run on every report line.
constexpr std::array<const char*, kTableSize> MakeTextByNumber() {
    std::array<const char*, kTableSize> table{};
    for (const EventNameEntry& e : kEventNames) {
        // Subtracting the minimum moves Undefined (-1) to slot 0 and AdGameResume (109) to slot
        // 110. An entry outside the two limits would index past the array, which a constant
        // expression rejects, so widen the limits when adding a number beyond them.
        table[static_cast<size_t>(static_cast<int32_t>(e.name) - kMinEventNameValue)] = e.text;
    }
    return table;
}

constexpr std::array<const char*, kTableSize> kTextByNumber = MakeTextByNumber();

// Two entries with one number write the same slot, so fewer slots are filled than there are
// entries and the counts differ.
constexpr bool NumbersAreUnique() {
    size_t filled = 0;
    for (const char* t : kTextByNumber)
        filled += t != nullptr;
    return filled == kEventNames.size();
}
static_assert(NumbersAreUnique(), "two event names share a number");

}  // namespace

std::span<const EventNameEntry> AllEventNames() {
    return kEventNames;
}

const char* EventNameText(EventName name) {
    const int32_t v = static_cast<int32_t>(name);
    // Must come before the subtraction, which could overflow for the largest int32_t. Numbers
    // inside the limits but in the gap, such as 50, pass here and find a null slot.
    if (v < kMinEventNameValue || v > kMaxEventNameValue) return nullptr;
    return kTextByNumber[static_cast<size_t>(v - kMinEventNameValue)];
}

std::string EventNameToString(EventName name) {
    if (const char* text = EventNameText(name)) return text;
    return "EventName(" + std::to_string(static_cast<int32_t>(name)) + ")";
}

bool IsEventName(EventName name) {
    return EventNameText(name) != nullptr;
}

std::optional<EventName> EventNameFromInt(int value) {
    // Any int may be cast, since the enumeration has a fixed underlying type; the check follows on
    // the result. So -1 gives Undefined, not an empty optional, while 43 gives empty.
    const auto name = static_cast<EventName>(value);
    if (!IsEventName(name)) return std::nullopt;
    return name;
}

}  // namespace OrvGameBase
