#pragma once
// Registers every component, state behaviour, record and enumeration of the runtime, the
// framework and the game with the type registry. Safe to call more than once.
namespace game {

void RegisterGameTypes();

}  // namespace game
