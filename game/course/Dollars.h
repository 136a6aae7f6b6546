#pragma once
// A dollar bill on the course. It floats and turns while it waits; the runner or any mask of
// its column that touches it pays `amount` coins at once and the bill vanishes in a burst.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
class ParticleBurst;
}  // namespace engine

namespace game {

class Dollars : public engine::Component {
public:
    int amount = 20;
    engine::Ref<engine::ParticleBurst> particle;  // a child of the bill, detached when it plays

    void OnStart() override;
    void OnTriggerEntered(engine::Collider& other) override;
};

}  // namespace game
