#pragma once
// The second currency's icon, a cut violet gem, registered as a procedural texture that
// interface images name in their `texture`.
namespace game {

struct ShopArt {
    static constexpr const char* kGem = "ShopGem";

    static void Register();
};

}  // namespace game
