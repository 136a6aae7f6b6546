#pragma once
// Moves its object back and forth along `travel` from where it started, `period` seconds per
// round trip, and spins it about y. Gives showcase and benchmark scenes something to follow.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class LoopMover : public Component {
public:
    Vec3 travel{0.0f, 0.0f, 10.0f};
    float period = 6.0f;
    float spinDegreesPerSecond = 0.0f;

    void OnStart() override;
    void OnFrame() override;

private:
    Vec3 start_{0.0f};
    double clock_ = 0.0;
};

}  // namespace engine
