#pragma once
// The colour of a piece: an index into a piece selector's per-colour objects, and the lipstick
// atlas row for four of them.
#include <cstdint>

namespace game {

enum class CollectableColor : int32_t {
    Undefined = -1,
    Red = 0,
    Black = 1,
    Blue = 2,
    Yellow = 3,
    Pink = 4,
    Brown = 5,
};

}  // namespace game
