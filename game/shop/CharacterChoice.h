#pragma once
// The player's chosen character as stored: the slot of the runner's list the shop puts on when
// a character is bought or used, and the one the character selector begins a level with.
namespace game {

struct CharacterChoice {
    static constexpr const char* kKey = "LastSelectedCharacter";

    // The stored slot; 0 when absent or out of range (a slot below 0 is never written).
    static int Stored();
    // Stores `slot`, which must not be negative.
    static void Store(int slot);
};

}  // namespace game
