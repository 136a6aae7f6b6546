#pragma once
// Registration of the runner-and-mask components, split by area so each stays next to its
// classes. RegisterGameTypes calls all of them.

namespace game {

void RegisterRunnerTypes();       // runner, forward mover, column of masks, value counter
void RegisterPieceTypes();        // collectables and their kinds and colours
void RegisterMaskDisplayTypes();  // mask display and piece loss, selectors, robot arms
void RegisterMaskLookTypes();     // jiggle, animation states, lipstick, materials, toggles

}  // namespace game
