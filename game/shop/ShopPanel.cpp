/*
 * Runs the shop screen and its rows, the unlock bar of the success screen and the choice of worn
 * look, with ShopCatalog as the common source of balances, prices and ownership. A row's press
 * turns its id into a catalogue index and passes it to the panel, which buys or chooses and then
 * repaints the rows from the catalogue. UnlockBar is driven separately: its event records the
 * coins held at that moment, and its frame update moves the display from there to the current
 * balance.
 */
#include "game/shop/ShopPanel.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "framework/Events.h"
#include "game/shop/ShopArt.h"
#include "game/shop/ShopCatalog.h"
#include "game/ui/HudArt.h"

namespace game {

using OrvGameBase::EventName;
using OrvGameBase::Events;

namespace {

constexpr engine::Rgba kBuy{0.15f, 0.72f, 0.35f, 1.0f};
constexpr engine::Rgba kTooDear{0.42f, 0.45f, 0.52f, 1.0f};
constexpr engine::Rgba kWear{0.2f, 0.5f, 0.95f, 1.0f};
constexpr engine::Rgba kWorn{1.0f, 0.75f, 0.15f, 1.0f};

const char* CurrencyWord(ShopCurrency c) {
    return c == ShopCurrency::Coins ? "COINS" : "GEMS";
}

}  // namespace

// ---- ShopPanel -------------------------------------------------------------------------

void ShopPanel::OnEnabled() {
    // Touches over the interface never reach the bus, so the first touch raised on it is the
    // one that starts the run: from then on the start screen's button is gone.
    AddEvent(EventName::TouchBegin, ORV_LISTENER(&ShopPanel::RunStarted));
    AddEvent(EventName::LevelEnd, ORV_LISTENER(&ShopPanel::LevelOver));
    AddEvent(EventName::LevelFail, ORV_LISTENER(&ShopPanel::LevelOver));
}

// Handles both the end and the failure of a level. Going through Close means ShopClosed is raised
// here only if the panel was really open.
void ShopPanel::LevelOver(const engine::Arg&) {
    if (engine::SceneObject* b = openButton.Alive()) b->SetActive(false);
    if (engine::SceneObject* c = counter.Alive()) c->SetActive(false);
    Close();
}

void ShopPanel::OnStart() {
    if (engine::SceneObject* b = openButton.Alive(); b && !offerShop) b->SetActive(false);
    Refresh();
}

// Removes its own subscription, so later touches of the run no longer come here.
void ShopPanel::RunStarted(const engine::Arg&) {
    RemoveEvent(EventName::TouchBegin, ORV_LISTENER(&ShopPanel::RunStarted));
    if (engine::SceneObject* b = openButton.Alive()) b->SetActive(false);
}

// The panel's own active flag is the open state; a panel that is unset or gone counts as closed.
bool ShopPanel::IsOpen() const {
    const engine::SceneObject* p = panel.Alive();
    return p && p->ActiveSelf();
}

void ShopPanel::Open() {
    engine::SceneObject* p = panel.Alive();
    if (!p) {
        engine::Log::Error("ShopPanel on '" + Owner()->Name() + "': field panel is not set");
        return;
    }
    // A second Open changes nothing and raises no second ShopOpened. The event comes last, so
    // listeners find the panel active and its rows up to date.
    if (p->ActiveSelf()) return;
    if (engine::TextLabel* m = messageLabel.Alive()) m->SetText("");
    p->SetActive(true);
    Refresh();
    Events::InvokeEvent(EventName::ShopOpened, engine::Arg());
}

void ShopPanel::Close() {
    engine::SceneObject* p = panel.Alive();
    if (!p || !p->ActiveSelf()) return;
    p->SetActive(false);
    Events::InvokeEvent(EventName::ShopClosed, engine::Arg());
}

void ShopPanel::Refresh() {
    if (engine::TextLabel* l = coinsLabel.Alive())
        l->SetText(std::to_string(ShopCatalog::Balance(ShopCurrency::Coins)));
    if (engine::TextLabel* l = gemsLabel.Alive())
        l->SetText(std::to_string(ShopCatalog::Balance(ShopCurrency::Gems)));
    // The balance labels above are written even without a panel; only the rows need one.
    engine::SceneObject* p = panel.Alive();
    if (!p) return;
    // Depth-first walk with its own stack, so rows may sit at any depth under the panel. Inactive
    // objects are walked too, as nothing here tests for them.
    std::vector<engine::SceneObject*> stack{p};
    while (!stack.empty()) {
        engine::SceneObject* o = stack.back();
        stack.pop_back();
        if (auto* row = o->GetComponent<ShopRow>()) row->Refresh();
        for (size_t i = 0; i < o->ChildCount(); ++i)
            stack.push_back(o->Child(i));
    }
}

void ShopPanel::Press(int index) {
    const auto& items = ShopCatalog::Items();
    // The sign is tested before the cast, because -1 as a size_t would be a huge number.
    if (index < 0 || static_cast<size_t>(index) >= items.size()) return;
    const ShopItem& item = items[static_cast<size_t>(index)];
    std::string message;
    // Owned items take this branch and do not reach Buy, so pressing one again cannot charge for
    // it again.
    if (ShopCatalog::Owned(index)) {
        ShopCatalog::Choose(index);
        message = item.name + (item.kind == ShopKind::Character ? " RUNS NEXT" : " ON");
    } else {
        switch (ShopCatalog::Buy(index)) {
            case BuyResult::Bought:
                message = item.name + " BOUGHT!";
                engine::Log::Info("shop: bought " + item.id + " for " + std::to_string(item.price) +
                                  " " + CurrencyWord(item.currency));
                break;
            case BuyResult::TooExpensive:
                message = "NOT ENOUGH " + std::string(CurrencyWord(item.currency));
                break;
            // Any other result leaves the message empty, which wipes the previous one from the
            // label.
            default:
                break;
        }
    }
    if (engine::TextLabel* m = messageLabel.Alive()) m->SetText(message);
    // One press can affect other rows: a lower balance may turn their BUY to the too-dear colour,
    // and a new choice may end another's IN USE.
    Refresh();
}

// ---- ShopRow ---------------------------------------------------------------------------

void ShopRow::Press() {
    // The scene stores an id rather than an index, so a row does not depend on the order of the
    // catalogue.
    const int index = ShopCatalog::Find(item);
    if (index < 0) {
        engine::Log::Error("ShopRow on '" + Owner()->Name() + "': no item '" + item + "'");
        return;
    }
    if (ShopPanel* s = shop.Alive()) s->Press(index);
}

void ShopRow::Refresh() {
    const int index = ShopCatalog::Find(item);
    // An unknown id leaves the row's labels as they were; Press is the one that logs it.
    if (index < 0) return;
    const ShopItem& it = ShopCatalog::Items()[static_cast<size_t>(index)];
    const bool owned = ShopCatalog::Owned(index);
    if (engine::TextLabel* l = nameLabel.Alive()) l->SetText(it.name);
    // The zero price is tested first, so a free item reads FREE even when owned.
    if (engine::TextLabel* l = priceLabel.Alive())
        // A bought item's button says USE or IN USE; its price is paid and no longer shown.
        l->SetText(it.price == 0 ? "FREE" : owned ? "" : std::to_string(it.price));
    if (engine::Image* i = priceIcon.Alive()) {
        i->texture = it.currency == ShopCurrency::Coins ? HudArt::kCoin : ShopArt::kGem;
        // Zero alpha hides the icon of an owned item while its object stays active.
        i->color = owned ? engine::Rgba{1, 1, 1, 0} : engine::Rgba{1, 1, 1, 1};
    }
    std::string action;
    engine::Rgba colour{};
    if (owned && ShopCatalog::Chosen(index)) {
        action = "IN USE";
        colour = kWorn;
    } else if (owned) {
        action = "USE";
        colour = kWear;
    } else {
        action = "BUY";
        // Having exactly the price is enough: with a price of 300, a balance of 300 gives kBuy and
        // 299 gives kTooDear.
        colour = ShopCatalog::Balance(it.currency) >= it.price ? kBuy : kTooDear;
    }
    if (engine::TextLabel* l = actionLabel.Alive()) l->SetText(action);
    if (engine::Image* i = actionImage.Alive()) i->color = colour;
}

// ---- UnlockBar -------------------------------------------------------------------------

float UnlockBar::Fraction(int coins) {
    const int next = ShopCatalog::NextCoinUnlock();
    if (next < 0) return 1.0f;
    const int price = ShopCatalog::Items()[static_cast<size_t>(next)].price;
    // Keeps the division below away from zero; an item that costs nothing counts as reached.
    if (price <= 0) return 1.0f;
    // For example 150 coins toward a price of 600 give 0.25, and 900 coins are cut to 1.
    return std::clamp(static_cast<float>(coins) / static_cast<float>(price), 0.0f, 1.0f);
}

void UnlockBar::OnEnabled() {
    AddEvent(EventName::SuccessUIShow, ORV_LISTENER(&UnlockBar::Show));
}

void UnlockBar::OnStart() {
    // If Show has already run by the time of the start, the bar must not be hidden again.
    if (engine::SceneObject* r = root.Alive(); r && !showing_) r->SetActive(false);
}

void UnlockBar::Show(const engine::Arg&) {
    engine::SceneObject* r = root.Alive();
    if (!r) {
        engine::Log::Error("UnlockBar on '" + Owner()->Name() + "': field root is not set");
        return;
    }
    showing_ = true;
    clock_ = 0.0f;
    // The success screen pays its coins right after it shows: the bar starts from here.
    from_ = ShopCatalog::Balance(ShopCurrency::Coins);
    r->SetActive(true);
    if (auto* g = r->GetComponent<engine::CanvasGroup>()) g->alpha = 0.0f;
    // Writes the starting amount at once, so old text is not seen before the first frame update.
    Write(from_);
}

void UnlockBar::OnFrame() {
    if (!showing_) return;
    // The success screen stops the game clock under an ad; the bar keeps to real time.
    clock_ += GetRuntime().GetTime().unscaledFrameTime;
    if (engine::SceneObject* r = root.Alive()) {
        if (auto* g = r->GetComponent<engine::CanvasGroup>())
            g->alpha = fadeSeconds > 0.0f ? std::min(clock_ / fadeSeconds, 1.0f) : 1.0f;
    }
    // Read anew each frame, because the pay arrives after Show; the end point moves as soon as the
    // balance does.
    const int to = ShopCatalog::Balance(ShopCurrency::Coins);
    const float t = fillSeconds > 0.0f ? std::min(clock_ / fillSeconds, 1.0f) : 1.0f;
    // Fast at first, slow at the end: halfway through the time, t = 0.5 gives 0.75, so a bar going
    // from 100 to 300 coins shows 250.
    const float eased = 1.0f - (1.0f - t) * (1.0f - t);
    Write(from_ + static_cast<int>(static_cast<float>(to - from_) * eased));
}

void UnlockBar::Write(int coins) {
    shown_ = Fraction(coins);
    if (engine::Image* f = fill.Alive()) f->fillAmount = shown_;
    const int next = ShopCatalog::NextCoinUnlock();
    std::string title;
    std::string amount;
    if (next < 0) {
        title = "EVERYTHING UNLOCKED!";
    } else {
        const ShopItem& it = ShopCatalog::Items()[static_cast<size_t>(next)];
        title = (coins >= it.price ? "READY TO BUY: " : "NEXT UNLOCK: ") + it.name;
        // The left number stops at the price: 700 coins toward a 500 item read "500 / 500".
        amount = std::to_string(std::min(coins, it.price)) + " / " + std::to_string(it.price);
    }
    if (engine::TextLabel* l = titleLabel.Alive()) l->SetText(title);
    if (engine::TextLabel* l = amountLabel.Alive()) l->SetText(amount);
    if (engine::TextLabel* l = gemsLabel.Alive())
        l->SetText(std::to_string(ShopCatalog::Balance(ShopCurrency::Gems)));
}

// ---- ShopLook --------------------------------------------------------------------------

void ShopLook::OnCreate() {
    engine::SceneObject* self = Owner();
    // A negative slot would become a huge number here and match no child, leaving all looks
    // hidden.
    const size_t chosen = static_cast<size_t>(ShopCatalog::ChosenLook());
    for (size_t i = 0; i < self->ChildCount(); ++i)
        self->Child(i)->SetActive(i == chosen);
}

}  // namespace game
