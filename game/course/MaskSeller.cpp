/*
 * Turns the contact of a collectable mask with the stall into a sale. The mask is noted as sold,
 * announced as removed from the stack, paid for, and then moved in two legs. Payment comes before
 * the path points are checked, so a stall lacking one still pays but leaves the mask where it is.
 */
#include "game/course/MaskSeller.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenService.h"
#include "framework/Events.h"
#include "game/course/DiamondUIAnim.h"
#include "game/flow/GameLoop.h"
#include "game/mask/Collectable.h"
#include "game/mask/ItemValueCounter.h"

namespace game {

namespace {
constexpr float kFirstLegSeconds = 0.15f;
}

void MaskSeller::OnTriggerEntered(engine::Collider& other) {
    engine::SceneObject* obj = other.Owner();
    if (!obj) return;
    Collectable* c = obj->GetComponent<Collectable>();
    if (!c || c->collectableType != CollectableType::Mask) return;
    const engine::Ref<engine::Component> key(c);
    if (std::find(sold_.begin(), sold_.end(), key) != sold_.end()) return;
    sold_.push_back(key);

    c->dropSet = true;
    // Raised before the collectable is destroyed below, so that listeners receive one that still
    // exists.
    InvokeEvent(OrvGameBase::EventName::RemoveCollectableFromStack, engine::Arg(c));
    // Kinematic, so that forces and gravity do not work against the tweens that move the mask.
    if (auto* body = obj->GetComponent<engine::RigidBody>()) body->SetKinematic(true);
    // The mask stays, but can be neither collected nor sold again.
    GetRuntime().Destroy(c);

    const auto* counter = obj->GetComponent<ItemValueCounter>();
    const int value = counter ? counter->value : 0;
    DiamondUIAnim::InstantiateCount = value;
    DiamondUIAnim::BeginWorldPosition = obj->Position();
    GameLoop::AddCoin(value, true);

    engine::SceneObject* first = beginPos.Alive();
    engine::SceneObject* last = targetPos.Alive();
    if (!first || !last) return;
    engine::TweenService& tweens = GetRuntime().Tweens();
    // The second leg starts from a callback 0.15 s later, when the stall or the mask may be gone,
    // so it uses copies of the end point and duration and a checked reference to the mask.
    const engine::Vec3 end = last->Position();
    const float seconds = moveDuration;
    engine::Ref<engine::SceneObject> mask(obj);
    tweens.Move(obj, first->Position(), kFirstLegSeconds).OnComplete([mask, end, seconds]() {
        if (engine::SceneObject* m = mask.Alive()) m->GetRuntime()->Tweens().Move(m, end, seconds);
    });
}

}  // namespace game
