// The strict JSON layer under every asset reader (scenes, templates, the build list, remote
// values): any text gives a value or a one-line problem, never a crash or a deep recursion.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/scene/AssetText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::ParsedJson parsed = engine::ParseAssetJson(text);
    if (parsed.problem.empty()) {
        const engine::Json copy = parsed.value;  // copies and dumps recurse: depth is bounded
        static_cast<void>(copy.dump());
    }
    return 0;
}
