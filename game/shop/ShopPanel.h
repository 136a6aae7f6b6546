#pragma once
// The shop on the level's start screen, the next-unlock bar of the success screen and the look
// the runner's mask wears.
// - ShopPanel: the start screen's shop button (hidden once the run starts) opens the shop
//   screen, which takes every touch while open (so the runner does not start) and lists the
//   catalogue in rows; opening and closing raise ShopOpened and ShopClosed.
// - ShopRow: one line of the list (name, price, one button that buys, puts on or says worn).
// - UnlockBar: shown with the success screen, fills from the coins held before the level's pay
//   to those held after it, toward the price of the next item coins buy.
// - ShopLook: on an object whose children are the looks in slot order, shows the worn one.
#include <string>

#include "engine/core/Object.h"
#include "framework/ScriptBase.h"

namespace engine {
class CanvasGroup;
class Image;
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game {

class ShopPanel : public OrvGameBase::ScriptBase {
public:
    engine::Ref<engine::SceneObject> panel;
    engine::Ref<engine::SceneObject> openButton;
    engine::Ref<engine::TextLabel> coinsLabel;
    engine::Ref<engine::TextLabel> gemsLabel;
    engine::Ref<engine::TextLabel> messageLabel;
    bool offerShop = true;  // off: the counters and the unlock bar only (the bonus stage)
    // The gem counter of the head-up display, put away when the level ends or fails (the end
    // screens show over the place it takes; the unlock bar shows the gems then).
    engine::Ref<engine::SceneObject> counter;

    void Open();
    void Close();
    // Writes balances and every row's state.
    void Refresh();
    // A row's button: buys the item, or puts on an owned one; says why when it cannot.
    void Press(int index);
    bool IsOpen() const;

    void OnEnabled() override;
    void OnStart() override;

private:
    void RunStarted(const engine::Arg&);
    void LevelOver(const engine::Arg&);
};

class ShopRow : public engine::Component {
public:
    std::string item;  // the catalogue id
    engine::Ref<ShopPanel> shop;
    engine::Ref<engine::TextLabel> nameLabel;
    engine::Ref<engine::TextLabel> priceLabel;
    engine::Ref<engine::Image> priceIcon;
    engine::Ref<engine::TextLabel> actionLabel;
    engine::Ref<engine::Image> actionImage;

    void Press();
    void Refresh();
};

class UnlockBar : public OrvGameBase::ScriptBase {
public:
    engine::Ref<engine::SceneObject> root;
    engine::Ref<engine::Image> fill;
    engine::Ref<engine::TextLabel> titleLabel;
    engine::Ref<engine::TextLabel> amountLabel;
    engine::Ref<engine::TextLabel> gemsLabel;
    float fillSeconds = 1.0f;   // from the coins before the pay to those after
    float fadeSeconds = 0.25f;  // as the success screen fades in

    // The fill toward the next item for a balance: 0 to 1 (1 when nothing is left to buy).
    static float Fraction(int coins);
    float Shown() const { return shown_; }

    void Show(const engine::Arg&);
    void OnEnabled() override;
    void OnStart() override;
    void OnFrame() override;

private:
    void Write(int coins);
    bool showing_ = false;
    float clock_ = 0.0f;
    int from_ = 0;
    float shown_ = 0.0f;
};

class ShopLook : public engine::Component {
public:
    void OnCreate() override;
};

}  // namespace game
