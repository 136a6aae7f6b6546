#pragma once
// A soft dark disc on the ground under its object: a cheap contact shadow that does not depend
// on the shadow quality setting, so pieces and characters never float. The disc lies flat at
// `groundHeight` (world y) below the object, grows a little and fades out as the object rises,
// and is gone from `fadeHeight` above the ground (or below the ground).
#include "engine/core/Component.h"

namespace engine {

class BlobShadow : public Component {
public:
    float radius = 0.5f;        // world units, at ground level
    float opacity = 0.45f;      // darkness at the centre when the object is on the ground
    float groundHeight = 0.0f;  // world y of the surface the disc lies on
    float fadeHeight = 4.0f;    // height above the ground where the disc has faded out
};

}  // namespace engine
