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
    return SetUpPlayFromCopy();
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
    const auto level = std::find(shared.build.begin(), shared.build.end(), "scenes/Level1.scene");
    PlayFromCopy(level == shared.build.end() ? 0 : static_cast<int>(level - shared.build.begin()),
                 [](engine::SceneLoader&) { return true; });
    return 0;
}
