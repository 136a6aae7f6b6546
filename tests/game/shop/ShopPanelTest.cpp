// The shop's interface components on objects built in code: the panel's events and what the
// end of a level puts away, a row's press, and the next-unlock bar filling as the success
// screen pays.
#include "game/shop/ShopPanel.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "framework/Events.h"
#include "game/flow/GameLoop.h"
#include "game/shop/ShopCatalog.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using game::GameLoop;
using game::ShopCatalog;
using OrvGameBase::EventName;
using OrvGameBase::Events;

namespace {

// Adds a T to the object and wraps it in the Ref that the component fields take, so a label can be
// created and wired in one expression.
template <typename T>
Ref<T> On(SceneObject* o) {
    return Ref<T>(o->AddComponent<T>());
}

// A small shop with a single row, for Dancer. The pointers refer to objects of the world passed
// in, so the world must be declared first and outlive this struct.
struct Shop {
    explicit Shop(testsupport::TestWorld& w) {
        SceneObject* root = w.Create("Shop");
        panel = root->AddComponent<game::ShopPanel>();
        screen = w.Create("Shop Screen", root);
        // The screen starts inactive, which is the closed state that the first Open call has to
        // change.
        screen->SetActive(false);
        button = w.Create("Shop Button", root);
        counter = w.Create("Gem Counter", root);
        panel->panel = Ref<SceneObject>(screen);
        panel->openButton = Ref<SceneObject>(button);
        panel->counter = Ref<SceneObject>(counter);
        panel->messageLabel = On<TextLabel>(w.Create("Message", screen));
        SceneObject* r = w.Create("Dancer Row", screen);
        row = r->AddComponent<game::ShopRow>();
        row->item = "Dancer";
        row->shop = Ref<game::ShopPanel>(panel);
        row->priceLabel = On<TextLabel>(w.Create("Price", r));
        row->actionLabel = On<TextLabel>(w.Create("Action", r));
        // The steps come after all the wiring, so the components run their first frames with their
        // references set.
        w.Step(2);
    }
    std::string Message() const { return panel->messageLabel->text; }
    game::ShopPanel* panel;
    game::ShopRow* row;
    SceneObject *screen, *button, *counter;
};

TEST(ShopPanel, OpeningAndClosingRaiseTheirEventsOnceAndTheLevelsEndPutsTheShopAway) {
    testsupport::TestWorld world;
    Shop shop(world);
    testsupport::EventRecorder events;
    shop.panel->Open();
    // Opening an open shop, like closing a closed one below, must do nothing. The counts of 1
    // would otherwise be 2.
    shop.panel->Open();
    EXPECT_TRUE(shop.screen->ActiveSelf());
    shop.panel->Close();
    shop.panel->Close();
    EXPECT_FALSE(shop.screen->ActiveSelf());
    EXPECT_EQ(events.Count(EventName::ShopOpened), 1);
    EXPECT_EQ(events.Count(EventName::ShopClosed), 1);

    shop.panel->Open();
    // The level ends while the shop is open. The panel has to close through the same path as a
    // normal close, which is why the closed count goes from 1 to 2, and it then hides the button
    // and the gem counter too.
    Events::InvokeEvent(EventName::LevelFail, Arg(1));
    EXPECT_FALSE(shop.screen->ActiveSelf());
    EXPECT_EQ(events.Count(EventName::ShopClosed), 2);
    EXPECT_FALSE(shop.button->ActiveSelf());
    EXPECT_FALSE(shop.counter->ActiveSelf());
}

TEST(ShopPanel, TheFirstTouchOfTheRunTakesTheButtonAway) {
    testsupport::TestWorld world;
    Shop shop(world);
    ASSERT_TRUE(shop.button->ActiveSelf());
    // The event is raised directly, without a simulated touch, so this covers only the panel's
    // reaction to it.
    Events::InvokeEvent(EventName::TouchBegin, Arg());
    EXPECT_FALSE(shop.button->ActiveSelf());
    EXPECT_TRUE(shop.counter->ActiveSelf()) << "the gems stay in view during the run";
}

TEST(ShopPanel, ARowBuysWhenTheBalanceAllowsAndSaysWhyNotOtherwise) {
    testsupport::TestWorld world;
    Shop shop(world);
    shop.panel->Open();
    // One coin short of the price of 850. The refused press must explain itself, leave Dancer
    // unowned and keep the row offering BUY.
    GameLoop::SetCoin(849);
    shop.row->Press();
    EXPECT_EQ(shop.Message(), "NOT ENOUGH COINS");
    EXPECT_FALSE(ShopCatalog::Owned(ShopCatalog::Find("Dancer")));
    EXPECT_EQ(shop.row->actionLabel->text, "BUY");
    EXPECT_EQ(shop.row->priceLabel->text, "850");

    GameLoop::SetCoin(900);
    shop.row->Press();
    EXPECT_EQ(shop.Message(), "DANCER BOUGHT!");
    // 900 - 850 = 50. The label changes straight to IN USE because a purchase also puts the item
    // on.
    EXPECT_EQ(GameLoop::Coin(), 50);
    EXPECT_EQ(shop.row->actionLabel->text, "IN USE");
    // The 50 coins left wouldn't cover the price, so ownership must be settled before the balance
    // is looked at.
    shop.row->Press();  // owned: put on again, never charged twice
    EXPECT_EQ(GameLoop::Coin(), 50);
}

// The bar component sits on the outer object and shows or hides only the child panel. The outer
// object stays active, so the component can still react to the success event while the panel is
// hidden.
struct Bar {
    explicit Bar(testsupport::TestWorld& w) {
        SceneObject* o = w.Create("Unlock");
        bar = o->AddComponent<game::UnlockBar>();
        root = w.Create("Panel", o);
        group = root->AddComponent<CanvasGroup>();
        bar->root = Ref<SceneObject>(root);
        bar->fill = On<Image>(w.Create("Fill", root));
        bar->titleLabel = On<TextLabel>(w.Create("Title", root));
        bar->amountLabel = On<TextLabel>(w.Create("Amount", root));
        // These first frames are also when the bar hides its panel, since nothing here deactivates
        // it.
        w.Step(2);
    }
    float Fill() const { return bar->fill->fillAmount; }
    std::string Title() const { return bar->titleLabel->text; }
    std::string Amount() const { return bar->amountLabel->text; }
    game::UnlockBar* bar;
    SceneObject* root;
    CanvasGroup* group;
};

TEST(UnlockBar, ShowsWithTheSuccessScreenAndFillsFromTheBalanceThenToTheBalanceAfterThePay) {
    testsupport::TestWorld world;
    Bar b(world);
    EXPECT_FALSE(b.root->ActiveSelf()) << "hidden until the success screen shows";
    GameLoop::SetCoin(275);
    Events::InvokeEvent(EventName::SuccessUIShow, Arg());
    EXPECT_TRUE(b.root->ActiveSelf());
    // PartyHat is the next unlock at 550 coins, so 275 fills half. No step has run since the
    // event, so the handler itself must set the starting fill and the texts.
    EXPECT_FLOAT_EQ(b.Fill(), 0.5f);
    EXPECT_EQ(b.Title(), "NEXT UNLOCK: PARTY HAT");
    EXPECT_EQ(b.Amount(), "275 / 550");
    // 275 + 325 = 600, which is past the price. The pay arrives after the bar has taken its
    // starting value, so the bar has to pick up the new balance as its target afterwards.
    GameLoop::AddCoin(325, false);  // the success screen's pay, right after it shows
    world.Step(15);                 // a quarter of the fill
    // Partway through, the fill only has to lie strictly between start and end, which leaves the
    // shape of the easing free. The panel must already be fully opaque by then.
    EXPECT_GT(b.Fill(), 0.5f);
    EXPECT_LT(b.Fill(), 1.0f);
    EXPECT_FLOAT_EQ(b.group->alpha, 1.0f);
    // With the 15 steps before, this makes 75, more than the 60 the whole fill takes. 600 / 550
    // would exceed 1, so both fill and amount have to be capped.
    world.Step(60);
    EXPECT_FLOAT_EQ(b.Fill(), 1.0f);
    EXPECT_EQ(b.Title(), "READY TO BUY: PARTY HAT");
    EXPECT_EQ(b.Amount(), "550 / 550") << "the amount stops at the price";
}

TEST(UnlockBar, WithEverythingBoughtTheBarIsFullAndSaysSo) {
    testsupport::TestWorld world;
    Bar b(world);
    GameLoop::SetCoin(100000);
    // These are all the priced coin items. Halo stays unowned on purpose: it costs gems, so the
    // bar has no coin target left and reports everything unlocked.
    for (const char* id : {"PartyHat", "Sprinter", "Crown", "Dancer", "TopHat"})
        ASSERT_EQ(ShopCatalog::Buy(ShopCatalog::Find(id)), game::BuyResult::Bought) << id;
    Events::InvokeEvent(EventName::SuccessUIShow, Arg());
    EXPECT_FLOAT_EQ(b.Fill(), 1.0f);
    EXPECT_EQ(b.Title(), "EVERYTHING UNLOCKED!");
    // With no next item there is no price to count toward, so the amount is left empty.
    EXPECT_EQ(b.Amount(), "");
}

}  // namespace
