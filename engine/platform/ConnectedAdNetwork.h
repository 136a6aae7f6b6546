#pragma once
// The ad network connected to this run (none by default), where the game's ad pacing finds it.
#include <memory>

#include "engine/platform/AdNetwork.h"
#include "engine/runtime/Runtime.h"

namespace engine {

class ConnectedAdNetwork final : public RuntimeService {
public:
    explicit ConnectedAdNetwork(Runtime&) {}
    std::shared_ptr<AdNetwork> network;
};

}  // namespace engine
