#pragma once
// A burst of camera-facing particles simulated on the CPU: Play() emits `count` particles
// that fly out, fall and fade over `lifetime`. Detach() unparents it (keeping its world
// pose) so a burst can outlive the object that spawned it. Naming a `preset` (see
// ParticlePresets) gives every particle its own colour from the preset's palette and its own
// size, and takes the count, speed, fall and lifetime from the preset too.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class ParticleBurst : public Component {
public:
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age = 0.0f;
        Rgba color{1.0f, 1.0f, 1.0f, 1.0f};
        float size = 0.15f;
    };

    int count = 20;
    float lifetime = 1.0f;
    float speed = 3.0f;
    float size = 0.15f;
    float gravity = 9.8f;
    Rgba color{1.0f, 0.9f, 0.3f, 1.0f};
    bool playOnEnable = false;
    std::string preset;  // "" = the plain fields above

    void OnEnabled() override;
    void OnFrame() override;

    void Play();
    void Stop() { particles_.clear(); }
    void Detach();
    bool IsPlaying() const { return !particles_.empty(); }
    const std::vector<Particle>& Particles() const { return particles_; }
    // Side length of `p` now: its own size, shrinking with age when the preset asks for it.
    float SizeNow(const Particle& p) const;
    // Colour of `p` now: its own, faded out over the lifetime.
    Rgba ColorNow(const Particle& p) const;

private:
    std::vector<Particle> particles_;
    bool shrink_ = false;
    bool ownLooks_ = false;  // played from a preset: each particle has its own colour and size
};

}  // namespace engine
