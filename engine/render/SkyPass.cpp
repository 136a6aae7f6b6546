#include "engine/render/SkyPass.h"

#include <algorithm>
#include <cmath>

namespace engine {

Rgba SkyPass::ColorAlong(const Vec3& direction, const Rgba& horizon, const Rgba& zenith) {
    const float len = glm::length(direction);
    const float up = len > 1e-6f ? direction.y / len : 0.0f;
    // Most of the change happens near the horizon, as in a real sky.
    const float t = std::sqrt(std::clamp(up, 0.0f, 1.0f));
    return Rgba{horizon.r + (zenith.r - horizon.r) * t, horizon.g + (zenith.g - horizon.g) * t,
                horizon.b + (zenith.b - horizon.b) * t, 1.0f};
}

void SkyPass::Build(const Mat4& inverseViewProj, const Rgba& horizon, const Rgba& zenith,
                    std::vector<Vertex>& out) {
    const auto ray = [&](float x, float y) {
        const Vec4 nearP = inverseViewProj * Vec4(x, y, -1.0f, 1.0f);
        const Vec4 farP = inverseViewProj * Vec4(x, y, 1.0f, 1.0f);
        return Vec3(farP) / farP.w - Vec3(nearP) / nearP.w;
    };
    const auto above = [](const Vec3& direction) { return direction.y > 0.0f; };
    for (int band = 0; band < kBands; ++band) {
        const float y0 = -1.0f + 2.0f * static_cast<float>(band) / kBands;
        const float y1 = -1.0f + 2.0f * static_cast<float>(band + 1) / kBands;
        // Each corner gets its own ray, so a rolled camera still shows a level horizon band.
        const Vec3 r00 = ray(-1, y0), r10 = ray(1, y0), r11 = ray(1, y1), r01 = ray(-1, y1);
        // A band whose corners all look at or below the horizon is the horizon colour all over.
        if (!above(r00) && !above(r10) && !above(r11) && !above(r01)) continue;
        const Vertex v00{{-1, y0, 1}, ColorAlong(r00, horizon, zenith)};
        const Vertex v10{{1, y0, 1}, ColorAlong(r10, horizon, zenith)};
        const Vertex v11{{1, y1, 1}, ColorAlong(r11, horizon, zenith)};
        const Vertex v01{{-1, y1, 1}, ColorAlong(r01, horizon, zenith)};
        out.insert(out.end(), {v00, v10, v11, v00, v11, v01});
    }
}

}  // namespace engine
