// Animation controllers played on the game's characters: the input is written over the
// shipped runner's and masks' controllers in a private copy of the assets, read as `maskrun
// validate` reads controller files, and when it is accepted the first level is loaded and
// played headless for a bounded number of frames with the autoplay bot (the runner's and the
// masks' animators run the input's states, transitions, speeds and clip events). It must play
// without a crash, a hang, a sanitizer report or an object at a position that is not finite.
#include "engine/anim/AnimDataError.h"
#include "engine/anim/ControllerData.h"
#include "fuzz/GamePlay.h"

namespace {
const char* const kControllers[] = {"anim/Character.controller", "anim/Mask.controller"};
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetUpGameProcess();
    static_cast<void>(SharedAssets());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Assets& shared = SharedAssets();
    try {
        engine::ControllerData::Parse(std::string(reinterpret_cast<const char*>(data), size),
                                      kControllers[0]);
    } catch (const engine::AnimDataError&) {
        return 0;  // refused as validate refuses it
    }
    for (const char* path : kControllers)
        WriteInput(shared.root / path, data, size);
    auto assets = std::make_shared<engine::AssetFolder>(shared.root);
    engine::SceneLoader loader(assets);
    int level = 0;
    for (size_t i = 0; i < shared.build.size(); ++i) {
        if (shared.build[i] == "scenes/Level1.scene") level = static_cast<int>(i);
    }
    PlayLevel(assets, loader, shared.build, level);
    return 0;
}
