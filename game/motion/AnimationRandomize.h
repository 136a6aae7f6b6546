#pragma once
// Starts the object's clip player at a set phase.
#include "engine/core/Component.h"

namespace game {

class AnimationRandomize : public engine::Component {
public:
    float beginTime = 0.0f;  // normalised, 0..1

    void OnStart() override;
};

}  // namespace game
