#pragma once
// A burst of camera-facing particles simulated on the CPU: Play() emits `count` particles
// that fly out, fall and fade over `lifetime`. Detach() unparents it (keeping its world
// pose) so a burst can outlive the object that spawned it.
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
    };

    int count = 20;
    float lifetime = 1.0f;
    float speed = 3.0f;
    float size = 0.15f;
    float gravity = 9.8f;
    Rgba color{1.0f, 0.9f, 0.3f, 1.0f};
    bool playOnEnable = false;

    void OnEnabled() override;
    void OnFrame() override;

    void Play();
    void Stop() { particles_.clear(); }
    void Detach();
    bool IsPlaying() const { return !particles_.empty(); }
    const std::vector<Particle>& Particles() const { return particles_; }

private:
    std::vector<Particle> particles_;
};

}  // namespace engine
