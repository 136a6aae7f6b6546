#include "engine/render/ParticleBurst.h"

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

void ParticleBurst::OnEnabled() {
    if (playOnEnable) Play();
}

void ParticleBurst::Play() {
    particles_.clear();
    const Vec3 origin = Owner()->Position();
    Random& rng = GetRandom();
    for (int i = 0; i < count; ++i) {
        Vec3 dir(rng.Range(-1.0f, 1.0f), rng.Range(0.2f, 1.0f), rng.Range(-1.0f, 1.0f));
        dir = glm::normalize(dir);
        particles_.push_back(Particle{origin, dir * speed * rng.Range(0.5f, 1.0f), 0.0f});
    }
}

void ParticleBurst::Detach() {
    Owner()->SetParent(nullptr, true);
}

void ParticleBurst::OnFrame() {
    const float dt = GetTime().frameTime;
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [&](const Particle& p) { return p.age >= lifetime; });
}

}  // namespace engine
