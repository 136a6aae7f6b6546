#pragma once
// Registration of the components of the shop, one function per area so each stays next to its
// classes. RegisterGameTypes calls all of them.

namespace game {

void RegisterShopTypes();  // the shop, the next-unlock bar and the mask's looks

}  // namespace game
