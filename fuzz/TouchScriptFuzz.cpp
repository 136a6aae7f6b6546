// Touch scripts (--input): every text is read or refused with a message naming the line.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/input/ScriptedInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        static_cast<void>(engine::ScriptedInput::Parse(text, "fuzz.input"));
    } catch (const std::exception&) {
    }
    return 0;
}
