// A scene with the game's own components, loaded and played: the input is a scene file placed
// beside the shipped assets (so it can place the shipped templates and name the shipped
// animation files), loaded through the game's services as the game loads a level, and played
// headless (no window, no renderer) for a bounded number of frames with the autoplay bot at the
// controls. A scene the loader refuses is fine; a scene it accepts must play without a crash, a
// hang, a sanitizer report or an object at a position that is not a finite number.
#include "fuzz/GamePlay.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetUpGameProcess();
    static_cast<void>(SharedAssets());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Assets& shared = SharedAssets();
    WriteInput(shared.root / kScenePath, data, size);
    auto assets = std::make_shared<engine::AssetFolder>(shared.root);
    engine::SceneLoader loader(assets);
    // What `maskrun validate` refuses is never played.
    if (!loader.Validate(kScenePath).empty()) return 0;
    PlayLevel(assets, loader, shared.build, static_cast<int>(shared.build.size()) - 1);
    return 0;
}
