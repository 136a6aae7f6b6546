#include "game/mask/MeltSignal.h"

#include <algorithm>

namespace game {

int MeltSignal::Listen(Listener listener) {
    if (!listener) return 0;
    const int id = nextId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void MeltSignal::Unlisten(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void MeltSignal::Began(MaskAnimator& mask) {
    // A listener may add or remove listeners: call those registered when the raise began.
    const auto current = listeners_;
    for (const auto& [id, listener] : current) {
        const bool stillThere = std::any_of(listeners_.begin(), listeners_.end(),
                                            [id = id](const auto& l) { return l.first == id; });
        if (stillThere) listener(mask);
    }
}

}  // namespace game
