#include "game/mask/CollectableType.h"

namespace game {

std::span<const CollectableTypeInfo> CollectableTypes() {
    using T = CollectableType;
    // The eyes, mouth and nose are worth 2 to a mask, the eyebrows, hair, beard and ears 1; the
    // accessories count for a mask level but add nothing to the value.
    static const CollectableTypeInfo kTypes[] = {
        {T::Undefined, "Undefined", false, 0},
        {T::Eyes, "Eyes", true, 2},
        {T::Mouth, "Mouth", true, 2},
        {T::Nose, "Nose", true, 2},
        {T::Eyebrows, "Eyebrows", true, 1},
        {T::Hair, "Hair", true, 1},
        {T::Beard, "Beard", true, 1},
        {T::Ears, "Ears", true, 1},
        {T::Earings, "Earings", true, 0},
        {T::Glasses, "Glasses", true, 0},
        {T::Hat, "Hat", true, 0},
        {T::Piercing, "Piercing", true, 0},
        {T::Bandana, "Bandana", true, 0},
        {T::Choker, "Choker", true, 0},
        {T::Dollar, "Dollar", false, 0},
        {T::Lipstick, "Lipstick", false, 0},
        {T::Mask, "Mask", false, 0},
    };
    return kTypes;
}

const CollectableTypeInfo* FindCollectableType(CollectableType type) {
    for (const CollectableTypeInfo& info : CollectableTypes()) {
        if (info.type == type) return &info;
    }
    return nullptr;
}

const char* CollectableTypeName(CollectableType type) {
    const CollectableTypeInfo* info = FindCollectableType(type);
    return info ? info->name : "";
}

}  // namespace game
