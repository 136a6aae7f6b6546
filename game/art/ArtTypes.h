#pragma once
// Registration of the components of the game's art, one function per area so each stays next to its
// classes. RegisterGameTypes calls all of them.

namespace game {

void RegisterArtTypes();  // procedural art generators and art components

}  // namespace game
