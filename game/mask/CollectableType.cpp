/*
 * Maps each item kind to its fixed name through a single switch, with an empty string for the
 * rest.
 */
#include "game/mask/CollectableType.h"

namespace game {

// The result points to a string literal, so it stays valid for the whole run and the caller must
// not free it.
const char* CollectableTypeName(CollectableType type) {
    switch (type) {
        case CollectableType::Undefined:
            return "Undefined";
        case CollectableType::Eyes:
            return "Eyes";
        case CollectableType::Mouth:
            return "Mouth";
        case CollectableType::Nose:
            return "Nose";
        case CollectableType::Eyebrows:
            return "Eyebrows";
        case CollectableType::Hair:
            return "Hair";
        case CollectableType::Beard:
            return "Beard";
        case CollectableType::Ears:
            return "Ears";
        case CollectableType::Earings:
            return "Earings";
        case CollectableType::Glasses:
            return "Glasses";
        case CollectableType::Hat:
            return "Hat";
        case CollectableType::Piercing:
            return "Piercing";
        case CollectableType::Bandana:
            return "Bandana";
        case CollectableType::Choker:
            return "Choker";
        case CollectableType::Dollar:
            return "Dollar";
        case CollectableType::Lipstick:
            return "Lipstick";
        case CollectableType::Mask:
            return "Mask";
    }
    // A number such as 14, cast to the enum, matches no case and ends here, so callers can use the
    // result without a null check.
    return "";
}

}  // namespace game
