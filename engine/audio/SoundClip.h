#pragma once
// A sound clip: mono 16-bit samples made from a SoundRecipe. The built-in recipes are the
// game's sounds ("success", "fail", "pickup", "coin", "hit", "whoosh", "click", "music").
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/SoundRecipe.h"

namespace engine {

class SoundClip {
public:
    static constexpr int kSampleRate = 22050;

    std::string name;
    std::vector<int16_t> samples;

    float Duration() const { return static_cast<float>(samples.size()) / kSampleRate; }

    // Renders the recipe; `seed` drives the noise voices (same seed, same samples).
    static SoundClip Synthesize(std::string name, const SoundRecipe& recipe, uint32_t seed = 1);
    static std::optional<SoundRecipe> BuiltinRecipe(const std::string& name);
    static const std::vector<std::string>& BuiltinNames();
};

}  // namespace engine
