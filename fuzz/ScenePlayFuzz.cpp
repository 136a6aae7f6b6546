// A scene with the game's own components, loaded and played: the input is a scene file placed
// beside the shipped assets (so it can place the shipped templates and name the shipped
// animation files), loaded through the game's services as the game loads a level, and played
// headless (no window, no renderer) for a bounded number of frames with the autoplay bot at the
// controls. A scene the loader refuses is fine; a scene it accepts must play without a crash, a
// hang, a sanitizer report or an object at a position that is not a finite number.
#include "fuzz/GamePlay.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return SetUpPlayFromCopy();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteInput(SharedAssets().root / kScenePath, data, size);
    // The input is the build's last scene; what `maskrun validate` refuses is never played.
    PlayFromCopy(static_cast<int>(SharedAssets().build.size()) - 1,
                 [](engine::SceneLoader& loader) { return loader.Validate(kScenePath).empty(); });
    return 0;
}
