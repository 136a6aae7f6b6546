/*
 * Runs the chain of masks ahead of the runner from three entry points that share the static
 * Collectables list. Bus events add a mask at the far end or take one out, and each frame the list
 * is walked from the runner outwards, with every mask pulled towards a point derived from the one
 * before it. A mask is moved by the follow only while it is listed, so removal erases the entry
 * before physics or tweens take over its motion. Scale pulses are queued on each addition and
 * advanced after the frame.
 */
#include "game/mask/Collector.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenService.h"
#include "framework/Events.h"
#include "framework/RunState.h"
#include "game/course/NewItemTextController.h"
#include "game/flow/OrvRemoteConfig.h"

namespace game {

std::vector<engine::Ref<Collectable>> Collector::Collectables;

namespace {
using OrvGameBase::RunState;
// Defined below Collectables because statics of one file are initialised in order, so the list
// exists when it is passed here.
[[maybe_unused]] const bool kRunState[] = {
    RunState::OwnsEmpty("Collector::Collectables", Collector::Collectables),
};
}  // namespace

namespace {

constexpr float kPulseStagger = 0.05f;
constexpr float kHopHeight = 0.5f;
constexpr float kHopHalfSeconds = 0.25f;
// Equals two kHopHalfSeconds, so the sideways and forward motion ends together with the rise and
// fall; change them together.
constexpr float kHopSeconds = 0.5f;
constexpr float kHopLaneLimit = 1.2f;
// Masks of the column share this contact group while they are in it.
constexpr int kColumnContactGroup = 1;

// The node that stands for a collectable in the column.
engine::SceneObject* NodeOf(Collectable& c) {
    if (engine::SceneObject* node = c.selfTransform.Alive()) return node;
    return c.Owner();
}

std::string Describe(Collectable& c) {
    return "Collector: mask '" + c.Owner()->Name() + "'";
}

}  // namespace

void Collector::OnEnabled() {
    AddEvent(OrvGameBase::EventName::AddCollactableToStack,
             ORV_LISTENER(&Collector::AddCollectable));
    AddEvent(OrvGameBase::EventName::RemoveCollectableFromStack,
             ORV_LISTENER(&Collector::RemoveCollectable));
}

void Collector::OnStart() {
    self = Owner();
    // The list is static and outlives any one component, so entries left from an earlier start are
    // dropped here.
    Collectables = {};
}

void Collector::AddCollectable(const engine::Arg& o) {
    engine::Ref<Collectable> ref = o.AsComponent<Collectable>();
    Collectable* c = ref.Alive();
    if (!c || c->collectableType != CollectableType::Mask) return;
    // A second entry for the same mask would make the follow pull it towards two places in one
    // frame.
    if (std::find(Collectables.begin(), Collectables.end(), ref) != Collectables.end()) return;

    c->SetEnabled(true);
    Collectables.push_back(ref);
    engine::SceneObject* node = NodeOf(*c);
    NewItemTextController::Position = node->Position();
    OrvGameBase::Events::InvokeEvent(OrvGameBase::EventName::ItemCollectText, engine::Arg(2));

    node->SetRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (engine::RigidBody* body = c->GetComponent<engine::RigidBody>()) {
        body->FreezeAll();
        // The column's masks touch each other all the time and turn every such contact down
        // (Collectable::Accepts): the physics leaves those pairs out altogether.
        body->SetContactGroup(kColumnContactGroup);
    } else {
        engine::Log::Error(Describe(*c) + ": no RigidBody to freeze in the column");
    }

    // Ripple from the newest mask back to the oldest.
    const size_t n = Collectables.size();
    for (size_t k = 0; k < n; ++k) {
        Collectable* m = Collectables[n - 1 - k].Alive();
        if (!m) continue;
        // With three masks the newest starts at 0 s, the next at 0.05 s and the oldest at 0.1 s.
        // The rest scale is the mask's stored default, not its current scale, which may be in the
        // middle of a pulse.
        ripple_.Queue(NodeOf(*m), m->GetDefaultScale(), static_cast<float>(k) * kPulseStagger);
    }
}

void Collector::OnAfterFrame() {
    ripple_.Advance(GetTime().frameTime);
}

void Collector::RemoveCollectable(const engine::Arg& o) {
    engine::Ref<Collectable> ref = o.AsComponent<Collectable>();
    if (!ref.IsSet()) return;
    auto it = std::find(Collectables.begin(), Collectables.end(), ref);
    if (it == Collectables.end()) return;
    // Erased before the liveness check, so a mask that is already destroyed still leaves the list.
    Collectables.erase(it);

    Collectable* c = ref.Alive();
    if (!c) return;
    engine::RigidBody* body = c->GetComponent<engine::RigidBody>();
    engine::Collider* collider = c->GetComponent<engine::Collider>();
    if (body) body->SetContactGroup(0);

    if (c->dropSet) {
        if (body) {
            body->SetKinematic(false);
            body->ClearConstraints();
            body->SetUseGravity(true);
        } else {
            engine::Log::Error(Describe(*c) + ": no RigidBody to let it fall");
        }
        if (collider) {
            collider->SetEnabled(false);
        } else {
            engine::Log::Error(Describe(*c) + ": no Collider to switch off as it falls");
        }
        return;
    }

    engine::SceneObject* node = NodeOf(*c);
    const engine::Vec3 from = node->Position();
    const float y = from.y;
    engine::Random& random = GetRuntime().GetRandom();
    const float d = random.Range(2.0f, 3.0f);
    const float s = random.Range(-0.4f, 0.4f);
    engine::Vec3 landing = from + engine::Vec3(0.0f, 0.0f, 1.0f) * d;
    // The landing point stays on the track: from x = 1.1 a shift of 0.3 gives 1.4, which is cut to
    // 1.2.
    landing.x = std::clamp(from.x + s, -kHopLaneLimit, kHopLaneLimit);

    // Without a collider the mask still hops; it just cannot be collected again.
    if (collider) {
        collider->SetEnabled(false);
    } else {
        engine::Log::Error(Describe(*c) + ": no Collider; it cannot be collected after its hop");
    }
    engine::Ref<engine::Collider> colliderRef(collider);
    engine::TweenService& tweens = GetRuntime().Tweens();
    engine::Ref<engine::SceneObject> nodeRef(node);
    // The callbacks hold references instead of raw pointers, because the mask may be destroyed
    // during the hop. The fall is started only when the rise completes, and the collider comes
    // back on only after the fall.
    tweens.MoveY(node, y + kHopHeight, kHopHalfSeconds)
        .SetEase(engine::Ease::OutSine)
        .OnComplete([&tweens, nodeRef, colliderRef, ref, y = landing.y] {
            engine::SceneObject* n = nodeRef.Alive();
            if (!n) return;
            tweens.MoveY(n, y, kHopHalfSeconds)
                .SetEase(engine::Ease::InSine)
                .OnComplete([colliderRef, ref] {
                    if (engine::Collider* col = colliderRef.Alive()) col->SetEnabled(true);
                    // Forgets earlier carriers, so the one that just lost the mask is no longer
                    // listed as having taken it.
                    if (Collectable* m = ref.Alive()) m->ClearCollidedWithList();
                });
        });
    tweens.MoveX(node, landing.x, kHopSeconds).SetEase(engine::Ease::InOutSine);
    tweens.MoveZ(node, landing.z, kHopSeconds).SetEase(engine::Ease::InOutSine);
}

void Collector::OnFrame() {
    if (!self) return;
    const float dt = GetTime().frameTime;
    const engine::Vec3 p = self->Position();
    // Horizontal plane as (x, z).
    engine::Vec2 a(p.x, p.z + physicalLength * 0.5f);
    // Also scales with game speed; the lerpMinimum floor applies from the second mask on, not to
    // the first.
    float k = lerpFactorMultiplier * OrvRemoteConfig::GlobalGameSpeed;
    const engine::Vec2 offset(collectableOffset.x, collectableOffset.z);

    // The length is read on every pass: a destroyed mask leaves the column here, so the next
    // one chases the point ahead of the last mask that is still there.
    for (size_t i = 0; i < Collectables.size();) {
        Collectable* c = Collectables[i].Alive();
        if (!c) {
            Collectables.erase(Collectables.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        engine::SceneObject* node = NodeOf(*c);
        const engine::Vec3 q = node->Position();
        const float half = c->physicalLength * 0.5f;
        // Half lengths keep masks of different sizes apart. With the runner at z = 0 and the
        // default lengths and offset, the first target is 0.5 + 1 + 0.5 = 2; once it is reached,
        // the second is 4.
        const engine::Vec2 target = a + offset + engine::Vec2(0.0f, half);
        // Clamped so a long frame cannot overshoot the target. At speed 1 and 1/60 s the first
        // mask covers about 0.53 of its gap, and the fifth, with k near 66, reaches its target
        // outright.
        const float t = std::clamp(k * dt, 0.0f, 1.0f);
        const engine::Vec2 from(q.x, q.z);
        const engine::Vec2 moved = from + (target - from) * t;
        node->SetPosition(engine::Vec3(moved.x, p.y, moved.y));
        // Continues from where the mask actually is, not from its target, so its lag is passed on
        // to the masks further out.
        a = moved + engine::Vec2(0.0f, half);
        k = std::max(lerpMinimum, k * lerpFactorMultiplierIncrease);
        ++i;
    }
}

}  // namespace game
