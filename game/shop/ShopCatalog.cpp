#include "game/shop/ShopCatalog.h"

#include <limits>

#include "engine/core/Arg.h"
#include "engine/platform/PrefsStore.h"
#include "engine/runtime/Runtime.h"
#include "framework/EventName.h"
#include "framework/Events.h"
#include "game/flow/GameLoop.h"
#include "game/shop/CharacterChoice.h"

namespace game {

// Where the coins are kept (the practice copy in a practice scene), so that what is bought
// and what pays for it are stored side by side.
engine::PrefsStore& ProgressStore();

namespace {

using K = ShopKind;
using C = ShopCurrency;

// The good player earns about 300 coins a level (250-330 at the finish, some 20 more on the
// success screen) and some 70 at each bonus stage, so prices climb from two levels' earnings
// to three: one item every two or three levels. The rarest look takes the gems of three bonus
// stages won at their best.
const std::vector<ShopItem> kItems = {
    {"Scout", "SCOUT", K::Character, 0, 0, C::Coins},
    {"Bare", "NO HAT", K::Look, 0, 0, C::Coins},
    {"PartyHat", "PARTY HAT", K::Look, 1, 550, C::Coins},
    {"Sprinter", "SPRINTER", K::Character, 1, 650, C::Coins},
    {"Crown", "CROWN", K::Look, 2, 750, C::Coins},
    {"Dancer", "DANCER", K::Character, 2, 850, C::Coins},
    {"TopHat", "TOP HAT", K::Look, 3, 950, C::Coins},
    {"Halo", "HALO", K::Look, 4, 9, C::Gems},
};

// A practice scene shows and wears what the player owns; what it buys stays on its copy.
[[maybe_unused]] const bool kOwnedInPractice = GameLoop::CopyIntoPractice(&ShopCatalog::OwnedKeys);

bool Valid(int index) {
    return index >= 0 && static_cast<size_t>(index) < kItems.size();
}

std::string OwnedKey(const ShopItem& item) {
    return std::string(ShopCatalog::kOwnedPrefix) + item.id;
}

engine::PrefsStore& Choices() {
    return engine::Runtime::Active().Prefs();
}

}  // namespace

const std::vector<ShopItem>& ShopCatalog::Items() {
    return kItems;
}

int ShopCatalog::Find(const std::string& id) {
    for (size_t i = 0; i < kItems.size(); ++i)
        if (kItems[i].id == id) return static_cast<int>(i);
    return -1;
}

bool ShopCatalog::Owned(int index) {
    if (!Valid(index)) return false;
    const ShopItem& item = kItems[static_cast<size_t>(index)];
    return item.price == 0 || ProgressStore().GetInt(OwnedKey(item), 0) == 1;
}

int ShopCatalog::ChosenLook() {
    const int stored = Choices().GetIntInRange(kLookKey, 0, 0, std::numeric_limits<int>::max());
    for (size_t i = 0; i < kItems.size(); ++i) {
        if (kItems[i].kind == K::Look && kItems[i].slot == stored)
            return Owned(static_cast<int>(i)) ? stored : 0;
    }
    return 0;
}

int ShopCatalog::CharacterItem(int slot) {
    for (size_t i = 0; i < kItems.size(); ++i) {
        if (kItems[i].kind == K::Character && kItems[i].slot == slot) return static_cast<int>(i);
    }
    return -1;
}

bool ShopCatalog::CharacterOwned(int slot) {
    const int item = CharacterItem(slot);
    return item < 0 || Owned(item);
}

int ShopCatalog::ChosenCharacter() {
    const int stored = CharacterChoice::Stored();
    return CharacterOwned(stored) ? stored : 0;
}

std::vector<std::string> ShopCatalog::OwnedKeys() {
    std::vector<std::string> keys;
    for (const ShopItem& item : kItems) {
        if (item.price > 0) keys.push_back(OwnedKey(item));
    }
    return keys;
}

bool ShopCatalog::Chosen(int index) {
    if (!Valid(index)) return false;
    const ShopItem& item = kItems[static_cast<size_t>(index)];
    if (item.kind == K::Character) return ChosenCharacter() == item.slot;
    return ChosenLook() == item.slot;
}

bool ShopCatalog::Choose(int index) {
    if (!Owned(index)) return false;
    const ShopItem& item = kItems[static_cast<size_t>(index)];
    if (item.kind == K::Character) {
        CharacterChoice::Store(item.slot);
    } else {
        Choices().SetInt(kLookKey, item.slot);
    }
    return true;
}

int ShopCatalog::Balance(ShopCurrency currency) {
    return currency == C::Coins ? GameLoop::Coin() : GameLoop::OtherCurrency();
}

BuyResult ShopCatalog::Buy(int index) {
    if (!Valid(index)) return BuyResult::NoSuchItem;
    const ShopItem& item = kItems[static_cast<size_t>(index)];
    const bool coins = item.currency == C::Coins;
    // Owned and paid for as one change: a process stopped anywhere in it has both or neither,
    // and the balance is read and written back under the store's lock.
    BuyResult result = BuyResult::Bought;
    engine::PrefsStore& store = ProgressStore();
    store.Atomically([&] {
        if (Owned(index)) {
            result = BuyResult::AlreadyOwned;
        } else if (Balance(item.currency) < item.price) {
            result = BuyResult::TooExpensive;
        } else {
            store.SetInt(OwnedKey(item), 1);
            store.SetInt(coins ? GameLoop::kCoinKey : GameLoop::kOtherCurrencyKey,
                         Balance(item.currency) - item.price);
        }
    });
    if (result != BuyResult::Bought) return result;
    OrvGameBase::Events::InvokeEvent(
        coins ? OrvGameBase::EventName::CoinSpent : OrvGameBase::EventName::OtherCurrencySpent,
        engine::Arg(Balance(item.currency)));
    Choose(index);
    return BuyResult::Bought;
}

int ShopCatalog::NextCoinUnlock() {
    for (size_t i = 0; i < kItems.size(); ++i) {
        if (kItems[i].currency == C::Coins && !Owned(static_cast<int>(i)))
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace game
