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
    // Takes the spin's angle and tilt from the object's rotation as it is now.
    void ReadSpin();

    Vec3 start_{0.0f};
    double clock_ = 0.0;
    double periods_ = 0.0;  // whole periods in clock_ when last looked (see Remainder)
    // The spin is kept as an angle about y over a fixed tilt (the x and z turns), and the
    // rotation is built from them each frame: no Euler decomposition per frame. When something
    // else writes the rotation, the spin goes on from what it wrote.
    double yawDegrees_ = 0.0;
    Quat tilt_{1.0f, 0.0f, 0.0f, 0.0f};
    Quat written_{1.0f, 0.0f, 0.0f, 0.0f};
    bool spinRead_ = false;
};

}  // namespace engine
