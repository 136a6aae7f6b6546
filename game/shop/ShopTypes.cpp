/*
 * Enters the shop's components in the engine's type registry, pairing text names with their fields
 * and callable methods. The pairs are written by hand, so a new field or a renamed member has to
 * be matched here as well.
 */
#include "game/shop/ShopTypes.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/shop/ShopArt.h"
#include "game/shop/ShopPanel.h"

namespace game {

void RegisterShopTypes() {
    auto& r = engine::TypeRegistry::Get();
    r.Register<ShopPanel>("ShopPanel")
        .Base<OrvGameBase::ScriptBase>()
        .Field("panel", &ShopPanel::panel)
        .Field("openButton", &ShopPanel::openButton)
        .Field("coinsLabel", &ShopPanel::coinsLabel)
        .Field("gemsLabel", &ShopPanel::gemsLabel)
        .Field("messageLabel", &ShopPanel::messageLabel)
        .Field("offerShop", &ShopPanel::offerShop)
        .Field("counter", &ShopPanel::counter)
        .Method("Open", &ShopPanel::Open)
        .Method("Close", &ShopPanel::Close);
    // Press takes no argument because the row supplies its own item, so the same method serves the
    // button of any row.
    r.Register<ShopRow>("ShopRow")
        .Field("item", &ShopRow::item)
        .Field("shop", &ShopRow::shop)
        .Field("nameLabel", &ShopRow::nameLabel)
        .Field("priceLabel", &ShopRow::priceLabel)
        .Field("priceIcon", &ShopRow::priceIcon)
        .Field("actionLabel", &ShopRow::actionLabel)
        .Field("actionImage", &ShopRow::actionImage)
        .Method("Press", &ShopRow::Press);
    r.Register<UnlockBar>("UnlockBar")
        .Base<OrvGameBase::ScriptBase>()
        .Field("root", &UnlockBar::root)
        .Field("fill", &UnlockBar::fill)
        .Field("titleLabel", &UnlockBar::titleLabel)
        .Field("amountLabel", &UnlockBar::amountLabel)
        .Field("gemsLabel", &UnlockBar::gemsLabel)
        .Field("fillSeconds", &UnlockBar::fillSeconds)
        .Field("fadeSeconds", &UnlockBar::fadeSeconds);
    // Nothing to set: ShopLook works from its owner's children and the catalogue.
    r.Register<ShopLook>("ShopLook");
    // The shop's art goes in with the same call, so callers of RegisterShopTypes need no separate
    // step for it.
    ShopArt::Register();
}

}  // namespace game
