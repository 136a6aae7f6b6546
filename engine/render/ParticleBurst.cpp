/*
 * Simulates particles on the CPU in world space: Play fills the list in one go, OnFrame ages and
 * moves it, and the renderer asks SizeNow and ColorNow for a look derived from each particle's
 * age. A preset's numbers are copied into the component's own fields, so movement and fading read
 * the same fields with or without one.
 */
#include "engine/render/ParticleBurst.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/ParticlePresets.h"

namespace engine {

void ParticleBurst::OnEnabled() {
    if (playOnEnable) Play();
}

void ParticleBurst::Play() {
    particles_.clear();
    shrink_ = false;
    ownLooks_ = false;
    const ParticlePreset* look = preset.empty() ? nullptr : ParticlePresets::Find(preset);
    if (!preset.empty() && !look) {
        Log::Error("ParticleBurst on '" + Owner()->Name() + "': no particle preset named '" +
                   preset + "'; playing the plain burst");
    }
    float rise = 0.2f;
    if (look) {
        // These writes stay after the burst ends: clearing `preset` later does not bring the
        // earlier numbers back.
        count = look->count;
        speed = look->speed;
        gravity = look->gravity;
        lifetime = look->lifetime;
        size = look->sizeMax;
        shrink_ = look->shrink;
        rise = look->rise;
        ownLooks_ = true;
    }
    const Vec3 origin = Owner()->Position();
    Random& rng = GetRandom();
    for (int i = 0; i < count; ++i) {
        Vec3 dir(rng.Range(-1.0f, 1.0f), rng.Range(rise, 1.0f), rng.Range(-1.0f, 1.0f));
        // A near-zero vector cannot be normalised, so it becomes straight up. Only a `rise` of
        // about zero or less, as in "goo" and "hit", can lead here.
        dir = glm::length(dir) > 1e-4f ? glm::normalize(dir) : Vec3(0, 1, 0);
        Particle p{origin, dir * speed * rng.Range(0.5f, 1.0f), 0.0f, color, size};
        if (look) {
            if (!look->colors.empty()) {
                p.color = look->colors[static_cast<size_t>(
                    rng.Range(0, static_cast<int>(look->colors.size())))];
            }
            p.size = rng.Range(look->sizeMin, look->sizeMax);
        }
        particles_.push_back(p);
    }
}

void ParticleBurst::Detach() {
    Owner()->SetParent(nullptr, true);
}

float ParticleBurst::SizeNow(const Particle& p) const {
    if (!ownLooks_) return size;
    if (!shrink_) return p.size;
    // With a lifetime of 0.8 and an age of 0.2 the particle has 75 % of its size left. The floor
    // under the divisor keeps a lifetime of 0 from dividing by zero.
    return p.size * (1.0f - std::clamp(p.age / std::max(lifetime, 1e-3f), 0.0f, 1.0f));
}

Rgba ParticleBurst::ColorNow(const Particle& p) const {
    // A plain burst follows its fields live, so a scene may recolour one while it plays.
    Rgba c = ownLooks_ ? p.color : color;
    c.a *= 1.0f - std::clamp(p.age / std::max(lifetime, 1e-3f), 0.0f, 1.0f);
    return c;
}

void ParticleBurst::OnFrame() {
    const float dt = GetTime().frameTime;
    for (auto& p : particles_) {
        p.age += dt;
        // A negative gravity, as in "puff", makes particles drift upwards.
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [&](const Particle& p) { return p.age >= lifetime; });
}

}  // namespace engine
