#pragma once
// The sky: a vertical gradient from the horizon colour to the zenith colour behind the scene,
// drawn as bands of screen-wide quads whose corner colours follow the height of the view ray
// through them, so it tilts with the camera's pitch. Below the horizon it stays the horizon
// colour, which is also where the distance fog fades to, so far objects melt into the sky.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class SkyPass {
public:
    struct Vertex {
        Vec3 ndc;  // position in normalised device coordinates, on the far plane (z = 1)
        Rgba color;
    };

    static constexpr int kBands = 24;

    // Colour of the sky along a view direction (any length).
    static Rgba ColorAlong(const Vec3& direction, const Rgba& horizon, const Rgba& zenith);
    // Two triangles per band, bottom of the screen to the top, for the inverse of the camera's
    // view-projection matrix. Bands that lie wholly below the horizon are left out: they would
    // be the plain horizon colour, which the renderer clears the picture to while the sky is
    // on, so the rasteriser does not depth-test the whole screen for the sky.
    static void Build(const Mat4& inverseViewProj, const Rgba& horizon, const Rgba& zenith,
                      std::vector<Vertex>& out);
};

}  // namespace engine
