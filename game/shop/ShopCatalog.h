#pragma once
// The shop's list of things to buy: the runner's characters and the looks worn on the carried
// mask, in the order the shop shows them, prices rising along it. What is owned and what is
// worn is stored with the progress; the first character and the bare look are everyone's.
// Buying takes the price from the item's currency, marks the item owned and puts it on.
#include <string>
#include <vector>

namespace game {

enum class ShopKind { Character, Look };
enum class ShopCurrency { Coins, Gems };

struct ShopItem {
    std::string id;    // store key suffix and object name ("Sprinter")
    std::string name;  // as the shop shows it ("SPRINTER")
    ShopKind kind = ShopKind::Character;
    int slot = 0;  // the character's index in the runner's list, or the look's
    int price = 0;
    ShopCurrency currency = ShopCurrency::Coins;
};

enum class BuyResult { Bought, AlreadyOwned, TooExpensive, NoSuchItem };

struct ShopCatalog {
    static constexpr const char* kLookKey = "LastSelectedLook";
    static constexpr const char* kOwnedPrefix = "Owned";

    static const std::vector<ShopItem>& Items();
    // The index of the item with this id, or -1.
    static int Find(const std::string& id);

    static bool Owned(int index);
    // Owned items become the runner's character or the mask's look; others are refused.
    static bool Choose(int index);
    static bool Chosen(int index);
    static BuyResult Buy(int index);

    // The worn look's slot (0, bare, when the stored one is not owned or not a look).
    static int ChosenLook();
    // The item selling the runner's character in `slot`, or -1 (the shop does not sell it).
    static int CharacterItem(int slot);
    // Whether the character in `slot` may run: owned, or not sold by the shop at all.
    static bool CharacterOwned(int slot);
    // The running character's slot: the stored choice when owned, else 0 (the free one).
    static int ChosenCharacter();
    // The store keys that say what is owned.
    static std::vector<std::string> OwnedKeys();
    // The first item along the list not owned yet that coins buy, or -1 when all are owned.
    static int NextCoinUnlock();
    static int Balance(ShopCurrency currency);
};

}  // namespace game
