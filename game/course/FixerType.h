#pragma once
// What a fix gate does to a mask that passes it.
#include <cstdint>

namespace game {

enum class FixerType : int32_t {
    Fix = 0,       // gives back the piece the mask lost last
    SetColor = 1,  // paints a bare mask, or recolours the hair, beard and eyebrows of a painted one
};

}  // namespace game
