// Scene and template files and the build list, through the real loader: the input is the
// scene (and, as a second file, a template it may place), checked as `maskrun validate` checks
// it and loaded. Every input must load or be refused with SceneError. No component types are
// registered here (they would pull in the renderer and the audio): this target covers the
// file's structure (objects, parents, transforms, placements, nesting of templates), and
// component fields are left to the reflection tests.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/scene/AssetFolder.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto assets =
        engine::AssetFolder::InMemory({{"build.json", text},
                                       {"scenes/F.scene", text},
                                       {"templates/F.template", text},
                                       {"scenes/Start.scene", "{\"objects\": []}"}});
    try {
        static_cast<void>(engine::BuildList::Load(*assets));
    } catch (const engine::SceneError&) {
    }
    const engine::SceneLoader loader(assets);
    static_cast<void>(loader.Validate("scenes/F.scene"));
    try {
        static_cast<void>(loader.LoadScene("scenes/F.scene"));
    } catch (const engine::SceneError&) {
    }
    return 0;
}
