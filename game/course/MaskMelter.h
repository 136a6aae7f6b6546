#pragma once
// A course zone in which masks melt for as long as they stay inside: every physics step it
// advances the melt of each mask in its trigger volume and holds off the mask's recovery.
#include "engine/core/Component.h"

namespace engine {
class Collider;
}

namespace game {

class MaskMelter : public engine::Component {
public:
    // Melt per second of a mask at game speed 1.
    static constexpr float kMeltPerSecond = 0.5f;
    // Physics steps after the last melt before the mask begins to recover.
    static constexpr int kHoldSteps = 5;

    void OnTriggerStaying(engine::Collider& other) override;
};

}  // namespace game
