#pragma once
// One entry of the throwables table: the templates of a knocked-off face piece. The first one
// is what gets thrown; it must carry a rigid body.
#include <vector>

#include "engine/core/AssetRef.h"

namespace game {

struct ThrowableItem {
    std::vector<engine::AssetRef> collectables;
};

}  // namespace game
