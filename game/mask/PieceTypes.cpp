#include "engine/core/Reflection.h"
#include "game/course/OrvEventTrigger.h"
#include "game/mask/CollectableColor.h"
#include "game/mask/CollectableType.h"
#include "game/mask/MaskTypes.h"

namespace game {

void RegisterPieceTypes() {
    auto& r = engine::TypeRegistry::Get();
    r.RegisterEnum<CollectableType>("CollectableType", {{"Undefined", -1},
                                                        {"Eyes", 0},
                                                        {"Mouth", 1},
                                                        {"Nose", 2},
                                                        {"Eyebrows", 3},
                                                        {"Hair", 4},
                                                        {"Beard", 5},
                                                        {"Ears", 6},
                                                        {"Earings", 7},
                                                        {"Glasses", 8},
                                                        {"Hat", 9},
                                                        {"Piercing", 11},
                                                        {"Bandana", 12},
                                                        {"Choker", 13},
                                                        {"Dollar", 10},
                                                        {"Lipstick", 20},
                                                        {"Mask", 30}});
    r.RegisterEnum<CollectableColor>("CollectableColor", {{"Undefined", -1},
                                                          {"Red", 0},
                                                          {"Black", 1},
                                                          {"Blue", 2},
                                                          {"Yellow", 3},
                                                          {"Pink", 4},
                                                          {"Brown", 5}});
    r.Register<OrvEventTrigger>("OrvEventTrigger");
}

}  // namespace game
