#pragma once
// Named looks for particle bursts (confetti, sparkles, goo drips, coin sparkles, puffs, hit
// sparks): a palette each particle picks one colour from, a size range, how fast they fly and
// fall, how long they live and whether they shrink as they fade. A burst that names a preset
// takes all of these from it.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/ProceduralAssets.h"

namespace engine {

struct ParticlePreset {
    std::string name;
    std::vector<Rgba> colors;
    float sizeMin = 0.1f;
    float sizeMax = 0.2f;
    int count = 20;
    float speed = 3.0f;
    float gravity = 9.8f;
    float lifetime = 1.0f;
    bool shrink = false;  // size goes to zero over the lifetime, as well as the alpha
    float rise = 0.2f;    // least upward share of a particle's launch direction (-1..1)
};

class ParticlePresets {
public:
    // The preset of that name, or null when there is none.
    static const ParticlePreset* Find(const std::string& name);
    static const std::vector<ParticlePreset>& All();

    // Texture every particle is drawn with: a round dot, opaque inside, soft at the rim.
    static constexpr const char* kTexture = "ParticleDot";
    static ProceduralAssets::Image DotImage(int size);
};

}  // namespace engine
