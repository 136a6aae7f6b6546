#pragma once
// The kinds of item the runner can pick up. The numbers are fixed (levels store them) and the
// names double as the mask animator's trigger names.
#include <cstdint>
#include <span>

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

// What the game knows of each kind, in one table: its name, whether it is a piece of the face
// (one point of a mask level each), and what it adds to a mask's value.
struct CollectableTypeInfo {
    CollectableType type;
    const char* name;  // the enumerator's name
    bool facePiece;
    int value;
};

// Every kind, in the order of the enumeration's declaration.
std::span<const CollectableTypeInfo> CollectableTypes();
// The entry of `type`; null for a number that names no kind.
const CollectableTypeInfo* FindCollectableType(CollectableType type);
// The enumerator's name ("Eyes", "Earings", ...); "" for a number that names no enumerator.
const char* CollectableTypeName(CollectableType type);

}  // namespace game
