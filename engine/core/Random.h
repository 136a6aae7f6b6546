#pragma once
// The seeded random source behind every draw of the game, so that a seed and an input script
// replay a run exactly. The mapping from raw bits to ranges is our own (not the standard
// library's distributions) so that every platform draws the same numbers.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(uint32_t seed = 1) { Seed(seed); }
    void Seed(uint32_t seed) {
        seed_ = seed;
        engine_.seed(seed);
    }
    uint32_t SeedValue() const { return seed_; }

    // Uniform in [0, 1].
    float Value();
    // Uniform in [min, max] (both included).
    float Range(float min, float max);
    // Uniform integer in [min, maxExclusive); min when the range is empty.
    int Range(int min, int maxExclusive);

private:
    uint32_t seed_ = 1;
    std::mt19937 engine_;
};

}  // namespace engine
