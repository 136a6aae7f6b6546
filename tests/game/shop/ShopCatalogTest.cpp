// The shop's rules over the stored progress: what a purchase costs and leaves stored, what can
// be put on, and which item the next-unlock bar counts toward.
#include "game/shop/ShopCatalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/platform/PrefsStore.h"
#include "framework/EventName.h"
#include "game/flow/GameLoop.h"
#include "game/flow/StoredChange.h"
#include "game/motion/CharSelector.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/TestWorld.h"

using game::BuyResult;
using game::GameLoop;
using game::ShopCatalog;
using game::ShopCurrency;

namespace {

// An unknown id gives a negative index, which is reported with the id and still returned. The
// check can't be a fatal one, because gtest's ASSERT macros only work in functions returning void.
int Index(const std::string& id) {
    const int i = ShopCatalog::Find(id);
    EXPECT_GE(i, 0) << id;
    return i;
}

TEST(ShopCatalog, PricesRiseAlongTheListAndOnlyTheFirstCharacterAndTheBareLookAreFree) {
    const auto& items = ShopCatalog::Items();
    // Holds the price of the last coin item seen. The free items and gem prices never reach it, so
    // a gem price is not compared with a coin price.
    int lastCoins = 0;
    for (const auto& item : items) {
        if (item.id == "Scout" || item.id == "Bare") {
            EXPECT_EQ(item.price, 0) << item.id;
            continue;
        }
        EXPECT_GT(item.price, 0) << item.id;
        if (item.currency == ShopCurrency::Coins) {
            // The comparison is strict, so two coin items at the same price fail as well.
            EXPECT_GT(item.price, lastCoins) << item.id << " is cheaper than the item before";
            lastCoins = item.price;
        }
    }
    EXPECT_EQ(items.back().currency, ShopCurrency::Gems) << "the rarest item takes gems";
}

// Each row gives the balances before a purchase, the expected result and the balances after it.
// Sprinter costs 650, so 700 coins leave 50, 650 leave 0, and 649 are one short and stay
// untouched. Crown takes 750 of 2000 coins. Halo takes 9 gems, so 8 are refused however many coins
// there are.
TEST(ShopCatalog, BuyingChargesTheItemsCurrencyStoresOwnershipAndPutsItOn) {
    struct Case {
        const char* item;
        int coins, gems;
        BuyResult result;
        int coinsAfter, gemsAfter;
    };
    const std::vector<Case> cases = {
        {"Sprinter", 700, 0, BuyResult::Bought, 50, 0},
        {"Sprinter", 650, 3, BuyResult::Bought, 0, 3},  // exactly the price
        {"Sprinter", 649, 0, BuyResult::TooExpensive, 649, 0},
        {"Crown", 2000, 5, BuyResult::Bought, 1250, 5},
        {"Halo", 5000, 9, BuyResult::Bought, 5000, 0},  // gems, the coins untouched
        {"Halo", 5000, 8, BuyResult::TooExpensive, 5000, 8},
        {"Scout", 100, 0, BuyResult::AlreadyOwned, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " with " + std::to_string(c.coins) + " coins, " +
                     std::to_string(c.gems) + " gems");
        // Each row needs a world of its own: Sprinter is bought in the first row and must be for
        // sale again in the second.
        testsupport::TestWorld world;
        GameLoop::SetCoin(c.coins);
        GameLoop::SetOtherCurrency(c.gems);
        const int i = Index(c.item);
        EXPECT_EQ(ShopCatalog::Buy(i), c.result);
        EXPECT_EQ(GameLoop::Coin(), c.coinsAfter);
        EXPECT_EQ(GameLoop::OtherCurrency(), c.gemsAfter);
        const bool bought = c.result == BuyResult::Bought;
        // Scout counts as owned although its key is not stored: a free item needs no record, and
        // trying to buy it writes none.
        EXPECT_EQ(world.Rt().Prefs().GetInt(std::string("Owned") + c.item, 0), bought ? 1 : 0);
        EXPECT_EQ(ShopCatalog::Owned(i), bought || c.result == BuyResult::AlreadyOwned);
        // Only a completed purchase puts the item on. Scout is the exception, being the character
        // in use while nothing else has been chosen.
        EXPECT_EQ(ShopCatalog::Chosen(i), bought || std::string(c.item) == "Scout");
    }
}

TEST(ShopCatalog, APurchaseIsOnTheStoreFileWholeAndLeavesNoRecord) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "maskrun-shop-purchase";
    // A run that stopped early may have left its store here. Its ownership keys would turn the
    // first purchase into AlreadyOwned.
    std::filesystem::remove_all(dir);
    engine::RuntimeConfig config;
    // The world gets a store backed by a real file, so that a second store can be opened on the
    // same path below.
    config.prefs = engine::PrefsStore::Open(dir / "prefs.db");
    testsupport::TestWorld world(std::move(config));
    GameLoop::SetCoin(700);
    GameLoop::SetOtherCurrency(9);
    ASSERT_EQ(ShopCatalog::Buy(Index("Sprinter")), BuyResult::Bought);
    ASSERT_EQ(ShopCatalog::Buy(Index("Halo")), BuyResult::Bought);
    // What the next start reads from the file.
    const auto reread = engine::PrefsStore::Open(dir / "prefs.db");
    // The fallback values differ from the expected ones, so a missing key can't pass for a stored
    // one. This matters most for the gems, where 9 - 9 leaves a real 0 and an absent key would
    // read as -1.
    EXPECT_EQ(reread->GetInt("OwnedSprinter", 0), 1);
    EXPECT_EQ(reread->GetInt("CurrentCoin", -1), 50);
    EXPECT_EQ(reread->GetInt("OwnedHalo", 0), 1);
    EXPECT_EQ(reread->GetInt("OtherCurrency", -1), 0);
    // The change record must not remain, or the next start would take it for an unfinished change
    // and apply it again over newer values.
    EXPECT_FALSE(reread->HasKey(game::StoredChange::kKey));
    std::filesystem::remove_all(dir);
}

TEST(ShopCatalog, APurchaseRaisesTheSpentEventWithTheNewBalance) {
    testsupport::TestWorld world;
    // The recorder has to exist before the purchase to catch its event.
    testsupport::EventRecorder events;
    GameLoop::SetCoin(1000);
    ASSERT_EQ(ShopCatalog::Buy(Index("PartyHat")), BuyResult::Bought);
    const auto spent = events.ArgsOf(OrvGameBase::EventName::CoinSpent);
    // This check is fatal because the next line indexes the first entry. It also shows that one
    // purchase raises the event once.
    ASSERT_EQ(spent.size(), 1u);
    // The argument is the balance left, 1000 - 550 = 450, not the price paid.
    EXPECT_EQ(spent[0].As<int>(), 450);
}

TEST(ShopCatalog, ABoughtCharacterRunsAndALookIsWornOnlyWhileOwned) {
    testsupport::TestWorld world;
    GameLoop::SetCoin(10000);
    // The refusal must also leave the selection alone, so the selected character is still 0
    // afterwards.
    EXPECT_FALSE(ShopCatalog::Choose(Index("Dancer"))) << "not owned yet";
    EXPECT_EQ(game::CharSelector::GetSelectedCharacter(), 0);
    ASSERT_EQ(ShopCatalog::Buy(Index("Dancer")), BuyResult::Bought);
    // Buying also selects: no Choose call comes between the purchase and this check.
    EXPECT_EQ(game::CharSelector::GetSelectedCharacter(), 2);
    EXPECT_TRUE(ShopCatalog::Choose(Index("Scout")));
    EXPECT_EQ(game::CharSelector::GetSelectedCharacter(), 0);

    ASSERT_EQ(ShopCatalog::Buy(Index("TopHat")), BuyResult::Bought);
    EXPECT_EQ(ShopCatalog::ChosenLook(), 3);
    EXPECT_EQ(world.Rt().Prefs().GetInt(ShopCatalog::kLookKey, -1), 3);
    // A stored look the store does not own (edited, or from another install) shows bare.
    world.Rt().Prefs().SetInt(ShopCatalog::kLookKey, 4);
    EXPECT_EQ(ShopCatalog::ChosenLook(), 0);
    // A number far outside the looks must also read as bare, so a stored value is checked before
    // it is used.
    world.Rt().Prefs().SetInt(ShopCatalog::kLookKey, 99);
    EXPECT_EQ(ShopCatalog::ChosenLook(), 0);
}

TEST(ShopCatalog, TheNextUnlockIsTheFirstCoinItemNotOwned) {
    testsupport::TestWorld world;
    EXPECT_EQ(ShopCatalog::NextCoinUnlock(), Index("PartyHat"));
    // Enough for every coin item, so that ownership alone decides the results below.
    GameLoop::SetCoin(100000);
    ShopCatalog::Buy(Index("Sprinter"));  // bought out of order
    // Sprinter comes later in the list, so owning it doesn't move the target past PartyHat. Once
    // PartyHat is bought too, the search skips both and stops at Crown.
    EXPECT_EQ(ShopCatalog::NextCoinUnlock(), Index("PartyHat"));
    ShopCatalog::Buy(Index("PartyHat"));
    EXPECT_EQ(ShopCatalog::NextCoinUnlock(), Index("Crown"));
    for (const char* id : {"Crown", "Dancer", "TopHat"})
        ShopCatalog::Buy(Index(id));
    EXPECT_EQ(ShopCatalog::NextCoinUnlock(), -1) << "the gem item is no coin unlock";
}

}  // namespace

namespace {

// Parsing with exceptions turned off gives a discarded value for a missing or malformed file. That
// value is not an object, so the callers' is_object check catches both cases.
nlohmann::json ReadTemplate(const std::string& name) {
    std::ifstream in(std::string(MASKRUN_ASSETS_DIR) + "/templates/" + name);
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(ShopAssets, TheShopScreenHasARowPerItemInTheCatalogsOrderAndTheLooksASlotPerLook) {
    const auto shop = ReadTemplate("ui/Shop.template");
    ASSERT_TRUE(shop.is_object());
    std::vector<std::string> rows;
    for (const auto& o : shop["objects"])
        for (const auto& c : o.value("components", nlohmann::json::array()))
            if (c["type"] == "ShopRow") rows.push_back(c["fields"]["item"].get<std::string>());
    std::vector<std::string> ids;
    int lastLook = 0;
    for (const auto& item : ShopCatalog::Items()) {
        ids.push_back(item.id);
        if (item.kind == game::ShopKind::Look) lastLook = std::max(lastLook, item.slot);
    }
    // Comparing whole lists catches a missing, extra, repeated or misplaced row at once.
    EXPECT_EQ(rows, ids);

    // The looks' parent holds one child per slot, in slot order.
    const auto looks = ReadTemplate("shop/Looks.template");
    ASSERT_TRUE(looks.is_object());
    // The first object in the template is taken as the parent. The loop below adds one for each
    // object that names it as parent, so deeper descendants don't count.
    const std::string root = looks["objects"][0]["id"].get<std::string>();
    int children = 0;
    for (const auto& o : looks["objects"])
        children += o.value("parent", std::string()) == root;
    // Slots count from 0, the bare look, so a highest slot of 3 would need four children.
    EXPECT_EQ(children, lastLook + 1);
}

}  // namespace
