#pragma once
// The kinds of item the runner can pick up. The numbers are fixed (levels store them) and the
// names double as the mask animator's trigger names.
#include <cstdint>

namespace game {

enum class CollectableType : int32_t {
    Undefined = -1,
    Eyes = 0,
    Mouth = 1,
    Nose = 2,
    Eyebrows = 3,
    Hair = 4,
    Beard = 5,
    Ears = 6,
    Earings = 7,
    Glasses = 8,
    Hat = 9,
    Piercing = 11,
    Bandana = 12,
    Choker = 13,
    Dollar = 10,
    Lipstick = 20,
    Mask = 30,
};

// The enumerator's name ("Eyes", "Earings", ...); "" for a number that names no enumerator.
const char* CollectableTypeName(CollectableType type);

}  // namespace game
