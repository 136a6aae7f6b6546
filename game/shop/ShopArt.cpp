#include "game/shop/ShopArt.h"

#include <algorithm>
#include <cmath>

#include "engine/render/ProceduralAssets.h"

namespace game {

namespace {

// A gem seen from the front: a flat crown over a pointed pavilion, darker facets on the left,
// a light table on top, a soft edge one pixel wide.
engine::ProceduralAssets::Image Gem() {
    constexpr int kSize = 96;
    engine::ProceduralAssets::Image img;
    img.width = kSize;
    img.height = kSize;
    img.rgba.resize(static_cast<size_t>(kSize) * kSize * 4);
    const float px = 1.0f / kSize;
    for (int j = 0; j < kSize; ++j) {
        for (int i = 0; i < kSize; ++i) {
            const float x = (static_cast<float>(i) + 0.5f) * px - 0.5f;  // -0.5 .. 0.5
            const float y = 0.5f - (static_cast<float>(j) + 0.5f) * px;  // up
            // Inside distance (positive inside) of the outline: crown band y in 0.12..0.3
            // narrowing to the top, pavilion down to the point at y = -0.42.
            float inside = 0.0f;
            if (y >= 0.12f) {
                const float half = 0.44f - (y - 0.12f) * 0.9f;
                inside = std::min({half - std::fabs(x), 0.3f - y});
            } else {
                const float half = 0.44f * (y + 0.42f) / 0.54f;
                inside = std::min(half - std::fabs(x), y + 0.42f);
            }
            const float cover = std::clamp(inside / px + 0.5f, 0.0f, 1.0f);
            float r = 0.62f, g = 0.3f, b = 0.95f;
            if (y >= 0.12f && std::fabs(x) < 0.14f) {
                r = 0.85f, g = 0.7f, b = 1.0f;  // the table
            } else if (x < 0.0f) {
                r = 0.45f, g = 0.18f, b = 0.78f;
            }
            unsigned char* p = &img.rgba[(static_cast<size_t>(j) * kSize + i) * 4];
            p[0] = static_cast<unsigned char>(r * 255.0f);
            p[1] = static_cast<unsigned char>(g * 255.0f);
            p[2] = static_cast<unsigned char>(b * 255.0f);
            p[3] = static_cast<unsigned char>(cover * 255.0f + 0.5f);
        }
    }
    return img;
}

}  // namespace

void ShopArt::Register() {
    engine::ProceduralAssets::RegisterTexture(kGem, &Gem);
}

}  // namespace game
