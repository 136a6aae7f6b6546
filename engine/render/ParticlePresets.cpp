#include "engine/render/ParticlePresets.h"

#include <algorithm>
#include <cmath>

namespace engine {

const std::vector<ParticlePreset>& ParticlePresets::All() {
    // Colours are saturated so a burst reads against the cool track and the sky; sizes are in
    // world units (a mask is about one unit across).
    // clang-format off
    static const std::vector<ParticlePreset> presets = {
        // name, palette, size min / max, count, speed, gravity, lifetime, shrink, rise
        {"confetti", {{1.0f, 0.25f, 0.35f, 1}, {1.0f, 0.8f, 0.1f, 1}, {0.2f, 0.85f, 0.35f, 1},
                      {0.25f, 0.55f, 1.0f, 1}, {0.85f, 0.35f, 1.0f, 1}},
         0.1f, 0.2f, 36, 5.0f, 7.0f, 1.2f, false, 0.5f},
        {"sparkles", {{1.0f, 0.8f, 0.1f, 1}, {0.2f, 0.85f, 1.0f, 1}, {1.0f, 0.35f, 0.75f, 1}},
         0.15f, 0.3f, 24, 2.5f, 1.0f, 0.6f, true, 0.1f},
        {"coins", {{1.0f, 0.82f, 0.15f, 1}, {1.0f, 0.95f, 0.55f, 1}},
         0.12f, 0.22f, 14, 3.5f, 8.0f, 0.8f, true, 0.6f},
        {"goo", {{0.22f, 0.08f, 0.3f, 1}, {0.38f, 0.12f, 0.45f, 1}, {0.5f, 0.9f, 0.2f, 1}},
         0.12f, 0.25f, 14, 1.2f, 6.0f, 0.9f, false, -0.3f},
        // Warm dust with dark smoke in it: the warm shades stand out on the cool tracks, light
        // or dark, and the smoke on the lightest ones.
        {"puff", {{1.0f, 0.93f, 0.72f, 1}, {1.0f, 0.62f, 0.22f, 1}, {0.3f, 0.26f, 0.3f, 1}},
         0.6f, 1.1f, 22, 3.2f, -0.8f, 0.8f, true, 0.2f},
        {"hit", {{1.0f, 0.35f, 0.1f, 1}, {1.0f, 0.75f, 0.15f, 1}, {1.0f, 1.0f, 0.9f, 1}},
         0.12f, 0.25f, 30, 6.0f, 10.0f, 0.45f, true, 0.0f},
    };
    // clang-format on
    return presets;
}

const ParticlePreset* ParticlePresets::Find(const std::string& name) {
    for (const ParticlePreset& p : All())
        if (p.name == name) return &p;
    return nullptr;
}

ProceduralAssets::Image ParticlePresets::DotImage(int size) {
    // Solid to 70 % of the radius, then a soft edge.
    return ProceduralAssets::RadialImage(
        size, [](float d2) { return std::clamp((1.0f - std::sqrt(d2)) / 0.3f, 0.0f, 1.0f); });
}

}  // namespace engine
