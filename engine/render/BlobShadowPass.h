#pragma once
// Gathers the discs of the live blob shadows for the renderer, which draws them all in one
// batched, blended pass over the opaque scene (depth-tested, not written). Kept apart from the
// renderer so the geometry can be checked without a GL context.
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/ProceduralAssets.h"

namespace engine {

class Runtime;
class BlobShadow;

class BlobShadowPass {
public:
    struct Disc {
        Vec3 corners[4];  // a flat square on the ground, clockwise seen from above
        float alpha;      // darkness of the disc's centre
    };

    // Texture of the disc: white, alpha falling smoothly from the centre to the rim.
    static constexpr const char* kTexture = "BlobShadowDisc";
    // Lift above the ground so the disc does not fight the surface for depth.
    static constexpr float kLift = 0.02f;

    // Darkness and radius of `shadow` when its object is `height` above the ground; a
    // darkness of 0 means no disc.
    static float Alpha(const BlobShadow& shadow, float height);
    static float Radius(const BlobShadow& shadow, float height);
    // The discs of every live blob shadow, in no particular order.
    static void Collect(Runtime& runtime, std::vector<Disc>& out);
    static ProceduralAssets::Image DiscImage(int size);
};

}  // namespace engine
