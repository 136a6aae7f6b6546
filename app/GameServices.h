#pragma once
// The services every run of the game installs on its runtime, whatever it is for (playing,
// balancing with the bot, drawing a level map): scenes from the assets folder, animation data,
// audio (its listener gain is the master volume the game loop sets, its groups back the time
// control's mixers) and haptics.
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AssetFolder;
class Haptics;
class Runtime;
class SceneLoader;
}  // namespace engine

namespace app {

// `loader` must outlive the runtime's use of it (the caller keeps both in one scope).
engine::Haptics& InstallGameServices(engine::Runtime& rt, engine::SceneLoader& loader,
                                     const std::shared_ptr<engine::AssetFolder>& assets,
                                     const std::vector<std::string>& build);

}  // namespace app
