#pragma once
// A recipe for a synthesised sound: voices (a tone, a chirp from one pitch to another, or a
// noise burst) placed in time, each with its own attack/release envelope. The game ships no
// sound files; every clip is made from one of these at start-up.
#include <vector>

namespace engine {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct SoundVoice {
    Wave wave = Wave::Sine;
    float start = 0.0f;     // seconds from the clip's start
    float duration = 0.1f;  // seconds
    float fromHz = 440.0f;  // pitch at the start of the voice (a chirp when toHz differs)
    float toHz = 440.0f;
    float gain = 0.5f;
    float attack = 0.005f;  // seconds of fade-in
    float release = 0.05f;  // seconds of fade-out at the end
};

struct SoundRecipe {
    std::vector<SoundVoice> voices;
};

}  // namespace engine
