#pragma once
// Tells whoever follows the run's look and feel that a mask has begun to melt, so that it can
// follow the mask while it melts (goo drips, a drip sound) without watching every mask every
// frame. A mask raises it once per melt: when a melter (or a merge) starts holding it, not
// again while the hold is renewed; a mask that leaves the goo and comes back raises it anew.
// A runtime service: made by the first listener, so masks in a runtime without one pay a
// lookup only.
#include <functional>
#include <utility>
#include <vector>

#include "engine/runtime/Runtime.h"

namespace game {

class MaskAnimator;

class MeltSignal final : public engine::RuntimeService {
public:
    using Listener = std::function<void(MaskAnimator&)>;

    explicit MeltSignal(engine::Runtime&) {}

    // Adds `listener`; the number returned removes it again.
    int Listen(Listener listener);
    void Unlisten(int id);
    // Calls every listener with the mask that began to melt, in the order they were added.
    void Began(MaskAnimator& mask);

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

}  // namespace game
