// Remote configuration values as a server might send them: the text is read the way the SDK
// reads its file, then every key the game asks for is read through each typed getter. Values
// that do not fit must read as defaults, never as undefined conversions.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetText.h"
#include "engine/services/PublisherSdk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::Runtime runtime;
    static engine::PublisherSdk& sdk = runtime.Service<engine::PublisherSdk>();
    engine::ParsedJson parsed =
        engine::ParseAssetJson(std::string(reinterpret_cast<const char*>(data), size));
    if (!parsed.problem.empty() || !parsed.value.is_object()) return 0;
    sdk.SetValues(std::move(parsed.value));
    for (const char* key : {"game_speed", "custom_camera_use", "custom_camera_angles",
                            "custom_camera_offset", "custom_camera_values"}) {
        static_cast<void>(sdk.GetFloat(key, 1.0f));
        static_cast<void>(sdk.GetInt(key, 0));
        static_cast<void>(sdk.GetBool(key, false));
        static_cast<void>(sdk.FindString(key));
    }
    return 0;
}
