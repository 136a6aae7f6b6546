/*
 * Wires the shared services into a runtime in one call: scene loading and the build list,
 * animation data, then audio, whose groups answer the mixer lookups, and last haptics, handed back
 * to the caller.
 */
#include "app/GameServices.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/Haptics.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetFolder.h"
#include "engine/scene/SceneLoader.h"
#include "framework/TimeControl.h"

namespace app {

engine::Haptics& InstallGameServices(engine::Runtime& rt, engine::SceneLoader& loader,
                                     const std::shared_ptr<engine::AssetFolder>& assets,
                                     const std::vector<std::string>& build) {
    loader.Install(rt);
    rt.SetBuildList(build);
    rt.Service<engine::AnimationSystem>().SetAssets(assets);
    // Audio first: it installs the listener gain as the master volume the game loop sets.
    engine::AudioSystem& audio = rt.Service<engine::AudioSystem>();
    // The lambda keeps a reference to the audio service, so that service must outlive every lookup
    // made through this resolver.
    rt.Service<OrvGameBase::TimeControl::MixerGroups>().SetResolver(
        [&audio](const std::string& name) -> engine::MixerGroup* { return audio.Group(name); });
    return engine::Haptics::Install(rt.GetPlatform());
}

}  // namespace app
