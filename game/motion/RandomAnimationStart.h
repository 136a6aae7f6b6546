#pragma once
// Starts a character's animation in a random state at a random phase, so a crowd does not
// move in step; Clap() fires the "Clap" trigger after a random wait of up to a second.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace game {

class RandomAnimationStart : public engine::Component {
public:
    std::vector<std::string> beginAnims;    // animator states to start in
    std::vector<std::string> setBools;      // bool parameters set at start
    std::vector<std::string> randomFloats;  // float parameters set to a random 0..1
    bool useAnimation = false;              // the clip player instead of the animator

    void Clap();
    void OnStart() override;

private:
    engine::TimedTask ClapLater(float seconds);
};

}  // namespace game
