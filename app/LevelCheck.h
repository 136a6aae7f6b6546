#pragma once
// The level checks of `maskrun validate`, beyond what the scene loader checks: every level
// scene holds exactly one game loop, touch controller and time controller, and no solid
// collider spans the track between the runner's start and the finish. Each problem is one line
// naming the file, the object and the field.
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AssetFolder;
}

namespace app {

// `build` lists the scene paths of the build; scenes that do not load are left to the loader's
// own checks.
std::vector<std::string> CheckLevels(const std::shared_ptr<engine::AssetFolder>& assets,
                                     const std::vector<std::string>& build);

}  // namespace app
