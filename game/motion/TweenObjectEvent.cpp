/*
 * Raising the event runs the scene-wired calls first, then the code listeners in the order they
 * were added.
 */
#include "game/motion/TweenObjectEvent.h"

#include "engine/core/Component.h"

namespace game {

void TweenObjectEvent::AddListener(Callback listener) {
    if (listener) listeners_.push_back(std::move(listener));
}

void TweenObjectEvent::Invoke(engine::Component& source) const {
    OrvGameBase::InvokeSceneCalls(calls, engine::Arg(&source), "TweenObjectEvent");
    // Looping over a copy keeps the iterators valid when a listener adds another one.
    const std::vector<Callback> snapshot = listeners_;
    for (const Callback& listener : snapshot)
        listener(source.Owner());
}

}  // namespace game
