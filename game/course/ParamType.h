#pragma once
// Which of an event trigger's four parameters it sends with its event.
#include <cstdint>

namespace game {

enum class ParamType : int32_t {
    None = 0,    // no argument
    Int = 1,     // param1
    Float = 2,   // param2
    String = 3,  // param3
    Vector = 4,  // param4
};

}  // namespace game
