// Controller and clip files: every input is read or refused with AnimDataError; whatever is
// read can be stepped through its events without freezing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/anim/AnimDataError.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/ControllerData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const engine::AnimationClip clip = engine::AnimationClip::Parse(text, "anim/Fuzz.clip");
        int fired = 0;
        for (double t = 0.0; t < 3.0; t += 1.0 / 60.0)
            clip.ForEachEventPassed(t, t + 1.0 / 60.0, t == 0.0, [&](const auto&) { ++fired; });
    } catch (const engine::AnimDataError&) {
    }
    try {
        auto controller = engine::ControllerData::Parse(text, "anim/Fuzz.controller");
        for (const auto& clip : controller->clips)
            clip.ForEachEventPassed(0.0, 100.0, true, [](const auto&) {});
    } catch (const engine::AnimDataError&) {
    }
    return 0;
}
