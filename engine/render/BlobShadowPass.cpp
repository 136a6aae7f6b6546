/*
 * Turns each live blob shadow into a flat square just above its ground height, with a darkness for
 * its centre. Collect measures the object's height over that ground and passes it to Alpha and
 * Radius, then drops discs that came out invisible or without size.
 */
#include "engine/render/BlobShadowPass.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/render/BlobShadow.h"
#include "engine/runtime/Runtime.h"

namespace engine {

float BlobShadowPass::Alpha(const BlobShadow& shadow, float height) {
    // A little below the ground still counts as standing on it (feet sink into a slope).
    if (height < -0.25f || shadow.fadeHeight <= 0.0f) return 0.0f;
    const float t = std::clamp(height / shadow.fadeHeight, 0.0f, 1.0f);
    // The squared fade drops fast at first: with opacity 0.45 and fadeHeight 4, a height of 2
    // gives 0.45 * 0.5 * 0.5 = 0.1125.
    return std::clamp(shadow.opacity, 0.0f, 1.0f) * (1.0f - t) * (1.0f - t);
}

float BlobShadowPass::Radius(const BlobShadow& shadow, float height) {
    const float t =
        shadow.fadeHeight > 0.0f ? std::clamp(height / shadow.fadeHeight, 0.0f, 1.0f) : 0.0f;
    return std::max(shadow.radius, 0.0f) * (1.0f + 0.4f * t);
}

void BlobShadowPass::Collect(Runtime& runtime, std::vector<Disc>& out) {
    for (BlobShadow* s : runtime.FindComponents<BlobShadow>()) {
        if (!s->IsLive()) continue;
        const Vec3 p = s->Owner()->Position();
        const float height = p.y - s->groundHeight;
        const float alpha = Alpha(*s, height);
        const float r = Radius(*s, height);
        if (alpha <= 0.0f || r <= 0.0f) continue;
        const float y = s->groundHeight + kLift;
        out.push_back(Disc{{{p.x - r, y, p.z - r},
                            {p.x - r, y, p.z + r},
                            {p.x + r, y, p.z + r},
                            {p.x + r, y, p.z - r}},
                           alpha});
    }
}

ProceduralAssets::Image BlobShadowPass::DiscImage(int size) {
    return ProceduralAssets::RadialImage(size, [](float d2) {
        // Without the min, a d2 of 2 would square -1 back to full strength instead of giving 0.
        const float inside = 1.0f - std::min(d2, 1.0f);
        return inside * inside;
    });
}

}  // namespace engine
