#pragma once
// The head-up display's icons as code: a coin, the pointing hand of the drag hint, a gear for
// the settings button, a plain disc, a checkered finish disc and rounded bars for panels,
// registered as named procedural textures that interface images name in their `texture`.
namespace game {

struct HudArt {
    static constexpr const char* kCoin = "HudCoin";
    static constexpr const char* kHand = "HudHand";
    static constexpr const char* kGear = "HudGear";
    static constexpr const char* kDisc = "HudDisc";
    static constexpr const char* kFinish = "HudFinish";
    static constexpr const char* kPill = "HudPill";    // 3:1 rounded panel
    static constexpr const char* kBar = "HudBar";      // 14:1 rounded bar
    static constexpr const char* kPanel = "HudPanel";  // 6:5 panel with round corners

    static void Register();
};

}  // namespace game
