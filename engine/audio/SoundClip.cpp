/*
 * Turns a recipe of timed voices into 16-bit samples and holds the recipes of the built-in sounds.
 * Synthesize runs each voice through an oscillator and an envelope, adds the results into one
 * float buffer and converts to integers only at the end, so voices may overlap freely.
 * BuiltinRecipe only supplies the voices for a name; rendering them is left to the caller.
 */
#include "engine/audio/SoundClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Phase counts cycles, and only its fraction matters. The triangle gives -1, 0, 1, 0 at p = 0,
// 0.25, 0.5, 0.75. Noise ignores the phase and advances the caller's generator state instead.
float Shape(Wave wave, double phase, uint32_t& noise) {
    const double p = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return static_cast<float>(std::sin(kTwoPi * p));
        case Wave::Square:
            return p < 0.5 ? 0.8f : -0.8f;
        case Wave::Triangle:
            return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
        case Wave::Saw:
            return static_cast<float>(2 * p - 1) * 0.8f;
        case Wave::Noise:
            noise = noise * 1664525u + 1013904223u;  // a small LCG: enough for a hiss
            // The top 24 bits divided by 2^23 give 0 up to just under 2, so the result lies in
            // [-1, 1).
            return static_cast<float>(noise >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }
    return 0.0f;
}

SoundVoice Voice(Wave w, float start, float duration, float fromHz, float toHz, float gain,
                 float attack = 0.005f, float release = 0.05f) {
    return SoundVoice{w, start, duration, fromHz, toHz, gain, attack, release};
}

}  // namespace

SoundClip SoundClip::Synthesize(std::string name, const SoundRecipe& recipe, uint32_t seed) {
    // The clip lasts until the latest voice ends: the last note of "success" starts at 0.27 s and
    // lasts 0.45 s, which gives about 0.72 s.
    float end = 0.0f;
    for (const SoundVoice& v : recipe.voices)
        end = std::max(end, v.start + v.duration);
    std::vector<float> mix(static_cast<size_t>(std::ceil(end * kSampleRate)), 0.0f);
    uint32_t noise = seed;
    for (const SoundVoice& v : recipe.voices) {
        if (v.duration <= 0.0f) continue;
        const size_t first = static_cast<size_t>(v.start * kSampleRate);
        const size_t count = static_cast<size_t>(v.duration * kSampleRate);
        double phase = 0.0;
        for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
            const float t = static_cast<float>(i) / kSampleRate;
            const float u = t / v.duration;
            // Exponential glide: a chirp sounds even across octaves.
            const double hz = v.fromHz * std::pow(static_cast<double>(v.toHz) / v.fromHz, u);
            // The phase is summed sample by sample because the pitch may move; 440 Hz adds about
            // 0.02 cycles each time.
            phase += hz / kSampleRate;
            // Fades at both ends avoid clicks. Where they overlap the lower one wins; with a 0.05
            // s release, 0.01 s before the end gives 0.2.
            float env = 1.0f;
            if (v.attack > 0.0f && t < v.attack) env = t / v.attack;
            const float left = v.duration - t;
            if (v.release > 0.0f && left < v.release) env = std::min(env, left / v.release);
            mix[first + i] += Shape(v.wave, phase, noise) * v.gain * env;
        }
    }
    SoundClip clip;
    clip.name = std::move(name);
    clip.samples.resize(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) {
        // Soft clip so that overlapping voices never wrap around.
        const float s = std::tanh(mix[i]);
        // tanh stays within ±1, so the result stays within ±32000 and fits int16_t; a mix of 0.5
        // becomes about 14788.
        clip.samples[i] = static_cast<int16_t>(std::lround(s * 32000.0f));
    }
    return clip;
}

// Kept in step with the branches of BuiltinRecipe by hand.
const std::vector<std::string>& SoundClip::BuiltinNames() {
    static const std::vector<std::string> names = {"success", "fail",  "pickup", "coin", "hit",
                                                   "whoosh",  "click", "music",  "drip"};
    return names;
}

std::optional<SoundRecipe> SoundClip::BuiltinRecipe(const std::string& name) {
    SoundRecipe r;
    if (name == "success") {
        // A rising major arpeggio with a held top note.
        const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
        for (int i = 0; i < 4; ++i) {
            r.voices.push_back(Voice(Wave::Triangle, 0.09f * i, i == 3 ? 0.45f : 0.12f, notes[i],
                                     notes[i], 0.45f, 0.005f, i == 3 ? 0.3f : 0.04f));
        }
    } else if (name == "fail") {
        // Two falling square notes, a minor second apart.
        r.voices.push_back(Voice(Wave::Square, 0.0f, 0.22f, 392.0f, 370.0f, 0.3f));
        r.voices.push_back(Voice(Wave::Square, 0.22f, 0.45f, 349.2f, 262.0f, 0.3f, 0.005f, 0.25f));
    } else if (name == "pickup") {
        r.voices.push_back(Voice(Wave::Sine, 0.0f, 0.09f, 880.0f, 1760.0f, 0.5f, 0.002f, 0.03f));
    } else if (name == "coin") {
        r.voices.push_back(Voice(Wave::Square, 0.0f, 0.06f, 987.8f, 987.8f, 0.25f, 0.002f, 0.01f));
        r.voices.push_back(
            Voice(Wave::Square, 0.06f, 0.2f, 1318.5f, 1318.5f, 0.25f, 0.002f, 0.15f));
    } else if (name == "hit") {
        // Noise has no pitch, but the glide in Synthesize divides by fromHz, so both pitches are 1
        // rather than 0.
        r.voices.push_back(Voice(Wave::Noise, 0.0f, 0.12f, 1.0f, 1.0f, 0.6f, 0.001f, 0.1f));
        r.voices.push_back(Voice(Wave::Sine, 0.0f, 0.15f, 160.0f, 60.0f, 0.7f, 0.001f, 0.1f));
    } else if (name == "whoosh") {
        // Attack and release add up to the full 0.35 s, so the noise swells and fades with no
        // steady part.
        r.voices.push_back(Voice(Wave::Noise, 0.0f, 0.35f, 1.0f, 1.0f, 0.35f, 0.15f, 0.2f));
    } else if (name == "drip") {
        // A soft, falling plop: a sine that drops an octave and a half with a slow start.
        r.voices.push_back(Voice(Wave::Sine, 0.0f, 0.11f, 620.0f, 220.0f, 0.45f, 0.012f, 0.06f));
    } else if (name == "click") {
        r.voices.push_back(Voice(Wave::Sine, 0.0f, 0.03f, 1500.0f, 1200.0f, 0.4f, 0.001f, 0.02f));
    } else if (name == "music") {
        // A two-bar loop: bass on the beat and an arpeggio over it (120 bpm).
        const float bass[] = {130.8f, 130.8f, 174.6f, 196.0f};
        const float arp[] = {523.3f, 659.3f, 784.0f, 659.3f};
        for (int bar = 0; bar < 2; ++bar) {
            for (int beat = 0; beat < 4; ++beat) {
                const float t = bar * 2.0f + beat * 0.5f;
                r.voices.push_back(
                    Voice(Wave::Triangle, t, 0.45f, bass[beat], bass[beat], 0.35f, 0.01f, 0.1f));
                for (int k = 0; k < 2; ++k) {
                    // The second bar starts one note further into the arpeggio and is lowered by
                    // two semitones (2^(-2/12) ≈ 0.8909): its first note is 659.3 × 0.8909 ≈ 587.4
                    // Hz.
                    const float f = arp[(beat + k + bar) % 4] * (bar == 1 ? 0.8909f : 1.0f);
                    r.voices.push_back(
                        Voice(Wave::Sine, t + 0.25f * k, 0.2f, f, f, 0.18f, 0.005f, 0.1f));
                }
            }
        }
    } else {
        return std::nullopt;
    }
    return r;
}

}  // namespace engine
