#pragma once
// The ad network connected to this run (none by default), where the game's ad pacing finds it.
#include <memory>

#include "engine/runtime/Runtime.h"
#include "engine/services/AdNetwork.h"

namespace engine {

class ConnectedAdNetwork final : public RuntimeService {
public:
    explicit ConnectedAdNetwork(Runtime&) {}
    std::shared_ptr<AdNetwork> network;
};

}  // namespace engine
