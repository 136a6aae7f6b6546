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
    ProceduralAssets::Image img;
    img.width = img.height = size;
    img.rgba.resize(static_cast<size_t>(size * size * 4));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
            const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1;
            const float d2 = std::min(dx * dx + dy * dy, 1.0f);
            const float a = (1.0f - d2) * (1.0f - d2);
            unsigned char* px = &img.rgba[static_cast<size_t>((y * size + x) * 4)];
            px[0] = px[1] = px[2] = 255;
            px[3] = static_cast<unsigned char>(std::lround(a * 255.0f));
        }
    }
    return img;
}

}  // namespace engine
