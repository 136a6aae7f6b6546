/*
 * Drives what a carried mask shows as it gains pieces, loses them, melts and finishes. The face is
 * one of four stage meshes (default, eyes, lips, nose) shaped by blend shapes, while other pieces
 * are shown by selectors. NewCollectable pushes pieces on lastCollectables; RemoveCollectable pops
 * the newest and starts Wince and Throw, which deform the face, step the stage back and fling a
 * copy. OnFrame tracks the velocity that thrown pieces inherit. Melt raises meltTime and
 * OnPhysicsStep lets it fall again once the hold has run out.
 */
#include "game/mask/MaskAnimator.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenService.h"
#include "framework/Easings.h"
#include "framework/EventName.h"
#include "framework/Events.h"
#include "game/course/OrvEventTrigger.h"
#include "game/mask/AutoIndex.h"
#include "game/mask/ItemValueCounter.h"
#include "game/mask/JiggleController.h"
#include "game/mask/MeltSignal.h"
#include "game/mask/Throwables.h"

namespace game {

using engine::Ease;
using engine::SceneObject;
using engine::Vec3;
using OrvGameBase::EventName;

namespace {

// Blend-shape layout of the stage meshes.
constexpr int kMouthShapeA = 0;  // mouth variant 1 (and every variant without its own shape)
constexpr int kMouthShapeB = 4;  // mouth variant 2
constexpr int kMouthShapeC = 5;  // mouth variant 3
constexpr int kWinceLeft = 10;
constexpr int kWinceRight = 11;
constexpr int kMouthRemoved = 12;
constexpr int kEndFirst = 13;   // first end expression, one shape per mouth variant
constexpr int kEndSecond = 17;  // second end expression
constexpr int kMeltShape = 21;

// The wince starts at once and the piece comes off this much later.
constexpr float kThrowDelay = 0.075f;
constexpr float kThrownLifetime = 1.0f;
constexpr float kHitCamSeconds = 0.25f;

const char* const kTriggers[] = {"Nose", "Eyes", "Mouth", "Eyebrows",
                                 "Hair", "Ears", "Beard", "End"};

// A missing renderer is skipped, so a mask that lacks a stage mesh can still use the shared code.
void SetShape(const engine::Ref<engine::SkinnedMeshRenderer>& r, int shape, float weight) {
    if (auto* renderer = r.Alive()) renderer->SetBlendShapeWeight(shape, weight);
}

void SetActive(const engine::Ref<SceneObject>& obj, bool active) {
    if (auto* o = obj.Alive()) o->SetActive(active);
}

engine::Ref<engine::SkinnedMeshRenderer> SkinOf(const engine::Ref<SceneObject>& stage) {
    auto* obj = stage.Alive();
    return obj ? obj->GetComponent<engine::SkinnedMeshRenderer>() : nullptr;
}

std::string OwnerName(const engine::Component& c) {
    return c.Owner() ? c.Owner()->Name() : std::string("?");
}

}  // namespace

// One knock-off, shared by the wince and throw tasks it starts. The piece's type and index are
// copied out of the stack entry, so the throw does not depend on the piece's object.
struct MaskAnimator::KnockOff {
    // The tasks run on after RemoveCollectable has returned, so they share this record through a
    // shared_ptr.
    CollectableType type = CollectableType::Undefined;
    int index = -1;
    Vec3 force{0.0f};
};

// ---- start-up ---------------------------------------------------------------------------

void MaskAnimator::OnCreate() {
    // The renderer numbers follow the stage order: 0 default, 1 eyes, 2 lips, 3 nose. Later code
    // relies on 3 being the nose mesh, which carries the melt and end shapes.
    skinnedMeshRenderer0 = SkinOf(defaultMaskObj);
    skinnedMeshRenderer1 = SkinOf(eyeMaskObj);
    skinnedMeshRenderer2 = SkinOf(lipsMaskObj);
    skinnedMeshRenderer3 = SkinOf(noseMaskObj);
    lastCollectables.clear();
}

void MaskAnimator::OnEnabled() {
    // Both handlers filter by carrier number: a pick-up by the piece's colliderAutoIndex, a loss
    // by OrvEventTrigger::TriggerAutoIndex.
    AddEvent(EventName::AddCollactableToStack, ORV_LISTENER(&MaskAnimator::NewCollectable));
    AddEvent(EventName::RemoveMaskParts, ORV_LISTENER(&MaskAnimator::RemoveCollectable));
}

void MaskAnimator::OnStart() {
    StartTask(StartUp());
}

// Called from both StartUp and NewCollectable, since a pick-up may arrive before the start-up task
// has run. The flag keeps the lookup and its error message to one time.
void MaskAnimator::ResolveSelfIndex() {
    if (selfIndexResolved_) return;
    selfIndexResolved_ = true;
    if (const AutoIndex* number = GetComponent<AutoIndex>()) {
        selfIndex = number->selfIndex;
    } else {
        engine::Log::Error("MaskAnimator on '" + OwnerName(*this) +
                           "': no AutoIndex on the object (selfIndex); it shows no pieces");
        // Keeps a mask without a number from answering to that of a real carrier.
        selfIndex = kNoCarrier;
    }
}

engine::TimedTask MaskAnimator::StartUp() {
    ResolveSelfIndex();
    // An animator that was assigned beforehand is kept; the lookup only fills a gap.
    if (!animator.IsAlive()) animator = GetComponent<engine::AnimationController>();
    co_await engine::EndOfFrame();
    if (animator.IsAlive() && !lipstickMat.empty()) {
        // The material is shared, so a colour set by an earlier pick-up would still be on it.
        // Offset zero is the Red row.
        engine::Material::Shared(lipstickMat)->SetTextureOffset("_BaseMap", engine::Vec2(0.0f));
    }
}

bool MaskAnimator::AnimatorActive() const {
    const auto* a = animator.Alive();
    return a && a->Owner() && a->Owner()->ActiveInScene();
}

// Writes to the hidden stages too, so a stage shown later already carries the earlier choices: eye
// variant 2 is still there when Mouth switches to the lips mesh. The default mesh is left out.
void MaskAnimator::SetShapeOnStages(int shape, float weight) {
    SetShape(skinnedMeshRenderer1, shape, weight);
    SetShape(skinnedMeshRenderer2, shape, weight);
    SetShape(skinnedMeshRenderer3, shape, weight);
}

void MaskAnimator::SetShapeOnAll(int shape, float weight) {
    SetShape(skinnedMeshRenderer0, shape, weight);
    SetShapeOnStages(shape, weight);
}

// ---- pick-up display --------------------------------------------------------------------

void MaskAnimator::ResetAllTriggers() {
    if (!AnimatorActive()) return;
    // Clears triggers that have not been consumed yet, so an older one cannot fire after the one
    // set next.
    for (const char* trigger : kTriggers)
        animator->ResetTrigger(trigger);
}

void MaskAnimator::NewCollectable(const engine::Arg& o) {
    ResolveSelfIndex();
    engine::Ref<Collectable> piece = o.AsComponent<Collectable>();
    Collectable* c = piece.Get();
    // Drops arguments that hold no readable Collectable and pieces picked up by another carrier.
    if (!c || c->colliderAutoIndex != selfIndex) return;
    const CollectableType type = c->collectableType;
    const int index = c->index;
    auto& tweens = GetRuntime().Tweens();

    const SceneObject* defaultStage = defaultMaskObj.Alive();
    // The pulse is played only while the parent of the stages is active.
    if (defaultStage && defaultStage->Parent() && defaultStage->Parent()->ActiveInScene()) {
        // A pick-up during a running pulse would otherwise start from, say, 1.1 and swing back to
        // that, leaving the mask enlarged.
        scaleTween.Kill();
        Owner()->SetLocalScale(Vec3(1.0f));
        scaleTween = tweens.ScaleUniform(Owner(), 1.2f, 0.1f)
                         .SetEase(Ease::InSine)
                         .SetLoops(2, engine::LoopType::Yoyo);
    }

    // The face stages are ordered default, eyes, lips, nose, and a face piece hides the stages
    // before its own. Cases that return instead of breaking skip both the stack and the animation
    // trigger below.
    switch (type) {
        case CollectableType::Eyes:
            SetActive(defaultMaskObj, false);
            SetActive(eyeMaskObj, true);
            // Clearing the whole group first keeps two variants from being blended together when a
            // piece of the same type replaces another.
            for (int shape : {1, 2, 3})
                SetShapeOnStages(shape, 0.0f);
            // Of the eye variants, only index 2 raises a shape; the others show the mesh with
            // shapes 1 to 3 at zero.
            if (index == 2) SetShapeOnStages(2, 100.0f);
            break;
        case CollectableType::Mouth:
            SetActive(defaultMaskObj, false);
            SetActive(eyeMaskObj, false);
            SetActive(lipsMaskObj, true);
            for (int shape : {kMouthShapeA, kMouthShapeB, kMouthShapeC})
                SetShapeOnStages(shape, 0.0f);
            // Kept for EndAnim, which picks the end expression and the mouth shape to fade out
            // from it.
            lastSelectedLips = index;
            // Index 1 raises shape 0, index 2 shape 4 and index 3 shape 5; index 0 or -1 leaves
            // all three at zero.
            if (index >= 1) {
                const int shape = index == 2   ? kMouthShapeB
                                  : index == 3 ? kMouthShapeC
                                               : kMouthShapeA;
                SetShapeOnStages(shape, 100.0f);
            }
            break;
        case CollectableType::Nose:
            SetActive(defaultMaskObj, false);
            SetActive(eyeMaskObj, false);
            SetActive(lipsMaskObj, false);
            SetActive(noseMaskObj, true);
            for (int shape : {6, 7, 8, 9})
                SetShapeOnStages(shape, 0.0f);
            // Indices 1 to 4 map to shapes 6 to 9, so index 3 raises shape 8. Index 5 would land
            // on kWinceLeft.
            if (index >= 1) SetShapeOnStages(index + 5, 100.0f);
            break;
        case CollectableType::Hair:
            if (SceneObject* hair = hairParent.Alive(); hair && index != -1) {
                hair->SetLocalScale(Vec3(0.0f));
                // The callbacks run after this method has returned, when the hair may be gone, so
                // they hold a Ref and test it.
                engine::Ref<SceneObject> grown = hair;
                // Grows from 0 to 1.2 after a delay of 0.1 s, then eases back to 1.0, about 0.65 s
                // altogether. The object is switched on only when the growth starts.
                tweens.Scale(hair, Vec3(1.2f), 0.3f)
                    .SetEase(Ease::OutBack)
                    .SetDelay(0.1f)
                    .OnStart([grown] {
                        if (auto* h = grown.Alive()) h->SetActive(true);
                    })
                    .OnComplete([grown, &tweens] {
                        if (auto* h = grown.Alive())
                            tweens.Scale(h, Vec3(1.0f), 0.25f).SetEase(Ease::InSine);
                    });
            }
            break;
        case CollectableType::Eyebrows:
        case CollectableType::Beard:
        case CollectableType::Ears:
        case CollectableType::Earings:
        case CollectableType::Glasses:
        case CollectableType::Hat:
        case CollectableType::Piercing:
        case CollectableType::Bandana:
        case CollectableType::Choker:
            break;  // shown by their selectors
        case CollectableType::Lipstick: {
            // The atlas rows are zero or negative, so a positive value can mark a colour without a
            // row; such a lipstick leaves the material as it is.
            float row = 1.0f;  // 1: a colour the atlas does not have
            switch (c->collectableColor) {
                case CollectableColor::Red:
                    row = 0.0f;
                    break;
                case CollectableColor::Blue:
                    row = -0.25f;
                    break;
                case CollectableColor::Pink:
                    row = -0.5f;
                    break;
                case CollectableColor::Brown:
                    row = -0.75f;
                    break;
                default:
                    break;
            }
            if (row <= 0.0f && !lipstickMat.empty()) {
                engine::Material::Shared(lipstickMat)
                    ->SetTextureOffset("_BaseMap", engine::Vec2(0.0f, row));
            }
            // Lipstick never enters lastCollectables, so RemoveCollectable cannot knock it off.
            return;
        }
        default:
            return;
    }

    // The order of pick-up is the order of loss in reverse. A piece with a negative index can
    // still trigger its animation but is not recorded.
    if (index >= 0) lastCollectables.push_back(piece);

    if (animator.IsAlive() && playAnimator && AnimatorActive()) {
        ResetAllTriggers();
        // The animator's trigger has to carry the same name as the piece type.
        animator->SetTrigger(CollectableTypeName(type));
    }
}

// ---- piece loss -------------------------------------------------------------------------

void MaskAnimator::RemoveCollectable(const engine::Arg& o) {
    if (selfIndex != OrvEventTrigger::TriggerAutoIndex) return;
    if (lastCollectables.empty()) return;
    engine::Ref<Collectable> top = lastCollectables.back();
    // Popped before it is examined, so an entry that turns out unusable still uses up this request
    // and nothing else is thrown in its place.
    lastCollectables.pop_back();
    const Collectable* c = top.Get();
    // A piece whose memory went with its scene has no readable index: it is dropped like one
    // without a variant.
    if (!c || c->index == -1) return;

    auto record = std::make_shared<KnockOff>();
    record->type = c->collectableType;
    record->index = c->index;

    // Told now and not after the throw delay, because the counter settles its value at the end of
    // this frame. It must get the piece itself, not the copied record.
    if (auto* counter = GetComponent<ItemValueCounter>()) counter->PieceKnockedOff(top);

    engine::Random& random = GetRandom();
    const float up = random.Range(1.5f, 2.0f);
    const float right = random.Range(-0.75f, 0.75f);
    // The default throw goes up by 1.5 to 2 and sideways by at most 0.75 either way.
    record->force = Vec3(0, 1, 0) * up + Vec3(1, 0, 0) * right;
    // A vector sent with the event replaces the random force completely.
    if (auto given = o.As<Vec3>()) record->force = *given;

    // The sign of the sideways force picks the shape: -0.3 winces left, while 0 and positive
    // values wince right.
    if (hitBlend) StartTask(Wince(record->force.x < 0.0f ? kWinceLeft : kWinceRight));
    StartTask(Throw(record));
    if (SceneObject* cam = hitCam.Alive()) {
        cam->SetActive(true);
        // The delayed call refers to the method by name, so renaming DisableHitCam means changing
        // this string too.
        CallLater("DisableHitCam", kHitCamSeconds);
    }
}

// The weight climbs and falls at 200 per second, about half a second each way; a frame of 0.02 s
// moves it by 4. It goes to all four meshes because Throw swaps the visible stage while the wince
// is still running.
engine::TimedTask MaskAnimator::Wince(int shape) {
    float w = 0.0f;
    while (w < 100.0f) {
        SetShapeOnAll(shape, w);
        w += GetTime().frameTime * 200.0f;
        co_await engine::EndOfFrame();
    }
    while (w > 0.0f) {
        SetShapeOnAll(shape, w);
        w -= GetTime().frameTime * 200.0f;
        co_await engine::EndOfFrame();
    }
}

// Returns false when there is nothing to throw: no table, a variant outside it, an empty entry or
// a hidden mask. Once a template is chosen it returns true, even if the copy cannot be made or has
// no RigidBody. Throw uses the result to decide whether the mouth takes its removed shape.
bool MaskAnimator::ThrowFaceTemplate(const std::vector<ThrowableItem>& table, int index,
                                     const char* tableName, const engine::Ref<SceneObject>& at,
                                     Vec3 impulse) {
    const Throwables* throwables = Throwables::Instance.Alive();
    if (!throwables || table.empty()) return false;
    // The table should cover every variant; a variant beyond it is simply not thrown.
    if (index < 0 || index >= static_cast<int>(table.size())) return false;
    const ThrowableItem& item = table[static_cast<size_t>(index)];
    if (item.collectables.empty()) return false;
    const SceneObject* stage = defaultMaskObj.Alive();
    const SceneObject* root = stage ? stage->Parent() : nullptr;
    if (!root || !root->ActiveInScene()) return false;

    const engine::AssetRef& asset = item.collectables.front();
    SceneObject* copy = nullptr;
    // Caught here so that a template that fails to load does not end the Throw task before it has
    // corrected the face.
    try {
        copy = GetRuntime().Instantiate(asset, nullptr);
    } catch (const std::exception& e) {
        engine::Log::Error("Throwables: " + std::string(tableName) + "[" + std::to_string(index) +
                           "].collectables[0] '" + asset.path + "' could not be made: " + e.what());
        return true;
    }
    copy->SetActive(true);
    // Scheduled before the body is looked up, so a copy without a RigidBody is removed after a
    // second as well.
    GetRuntime().Destroy(copy, kThrownLifetime);
    copy->SetParent(nullptr, true);
    // The copy starts at the stage that has just become visible; if that object is gone it stays
    // where it was created.
    if (const SceneObject* from = at.Alive()) copy->SetPosition(from->Position());
    if (auto* body = copy->GetComponent<engine::RigidBody>()) {
        body->ApplyImpulse(impulse);
        body->ApplyTorqueImpulse(GetRandomTorque());
    } else {
        engine::Log::Error("Throwables: " + std::string(tableName) + "[" + std::to_string(index) +
                           "].collectables[0] '" + asset.path +
                           "' has no RigidBody; it is not thrown");
    }
    return true;
}

engine::TimedTask MaskAnimator::Throw(std::shared_ptr<KnockOff> record) {
    co_await engine::WaitSeconds(kThrowDelay);
    // Drops the mask's own sideways motion, so the sideways part of the throw comes from the force
    // alone. The next OnFrame with a positive frame time measures velocity afresh.
    velocity.x = 0.0f;
    const Vec3 force = record->force;
    switch (record->type) {
        case CollectableType::Eyes:
            // Each face piece steps back one stage: eyes to default, mouth to eyes, nose to lips.
            // Eyes fly off their selector, whereas mouth and nose use templates because they are
            // part of the mesh.
            SetActive(defaultMaskObj, true);
            SetActive(eyeMaskObj, false);
            ForceSeperator(eyeSelector.Alive(), force, 0.75f);
            break;
        case CollectableType::Mouth: {
            SetActive(eyeMaskObj, true);
            SetActive(lipsMaskObj, false);
            const Throwables* t = Throwables::Instance.Alive();
            // With an upward force of 2 and the mask moving forward at 5, the impulse is 2.4 up
            // and 2 forward.
            if (t && ThrowFaceTemplate(t->throwableMouth, record->index, "throwableMouth",
                                       eyeMaskObj, force * 1.2f + velocity * 0.4f)) {
                // Corrects the nose mesh even though it is not the stage shown here: Melt can
                // switch to it later, and it would then still show the lost mouth.
                SetShape(skinnedMeshRenderer3, kMouthRemoved, 100.0f);
                for (int shape : {kMouthShapeA, kMouthShapeB, kMouthShapeC})
                    SetShape(skinnedMeshRenderer3, shape, 0.0f);
            }
            break;
        }
        case CollectableType::Nose: {
            SetActive(lipsMaskObj, true);
            SetActive(noseMaskObj, false);
            const Throwables* t = Throwables::Instance.Alive();
            if (t) {
                // The result is ignored, since losing the nose has no blend shape to correct.
                ThrowFaceTemplate(t->throwableNose, record->index, "throwableNose", lipsMaskObj,
                                  force + velocity * 0.35f);
            }
            break;
        }
        default:
            // A piece that only its selector shows is thrown off its selector.
            if (CollectableSelector* selector = SelectorOf(record->type))
                ForceSeperator(selector, force, 0.75f);
            break;
    }
}

// Covers the types whose display is a selector alone. Eyes, mouth and nose are handled by Throw
// itself; they and the remaining types give null, which Throw skips.
CollectableSelector* MaskAnimator::SelectorOf(CollectableType type) const {
    switch (type) {
        case CollectableType::Eyebrows:
            return eyebrowSelector.Alive();
        case CollectableType::Hair:
            return hairSelector.Alive();
        case CollectableType::Beard:
            return beardSelector.Alive();
        case CollectableType::Ears:
            return earSelector.Alive();
        case CollectableType::Earings:
            return earingsSelector.Alive();
        case CollectableType::Glasses:
            return glassesSelector.Alive();
        case CollectableType::Hat:
            return hatSelector.Alive();
        case CollectableType::Piercing:
            return piercingSelector.Alive();
        case CollectableType::Bandana:
            return bandanaSelector.Alive();
        case CollectableType::Choker:
            return chokerSelector.Alive();
        default:
            return nullptr;
    }
}

void MaskAnimator::ForceSeperator(CollectableSelector* selector, Vec3 force, float velocityFactor) {
    if (!selector) return;
    SceneObject* shown = selector->lastCollected.Alive();
    if (!shown) return;
    // Read before the piece is hidden. The piece disappears either way, but only one that was
    // visible is thrown.
    const bool wasShown = shown->ActiveInScene();
    // Hiding it before the clone is made means the clone starts inactive too, which leaves time to
    // strip its selectors.
    shown->SetActive(false);
    if (!wasShown) return;

    engine::Runtime& runtime = GetRuntime();
    // A clone under the same parent has the same world pose; it is detached further down.
    SceneObject* copy = nullptr;
    try {
        copy = runtime.Instantiate(*shown, shown->Parent());
    } catch (const std::exception& e) {
        engine::Log::Error("MaskAnimator on '" + OwnerName(*this) + "': the shown " +
                           CollectableTypeName(selector->collectableType) + " '" + shown->Name() +
                           "' could not be copied for its throw: " + e.what());
        // The original has been hidden by now, so a failed copy loses only the flight; the mask
        // still shows the piece as gone.
        return;
    }
    // The copy is still inactive here, so its selector is removed before it ever listens.
    for (auto* copiedSelector : copy->GetComponents<CollectableSelector>())
        runtime.DestroyNow(copiedSelector);
    copy->SetActive(true);
    if (auto* skin = copy->GetComponent<engine::SkinnedMeshRenderer>()) {
        // The thrown copy shows the undeformed mesh; the original's renderer holds the mesh
        // that was actually drawn (one set from data is not a scene field, so not cloned).
        auto* source = shown->GetComponent<engine::SkinnedMeshRenderer>();
        auto mesh = source ? source->SharedMesh() : skin->SharedMesh();
        auto material = source ? source->SharedMaterial() : skin->SharedMaterial();
        // The plain renderer added next draws the piece instead; with both enabled it would be
        // drawn twice.
        skin->SetEnabled(false);
        auto* plain = copy->AddComponent<engine::MeshRenderer>();
        plain->SetMesh(mesh);
        plain->SetSharedMaterial(material);
    }
    copy->SetParent(nullptr, true);
    auto* body = copy->AddComponent<engine::RigidBody>();
    // The callers here pass a factor of 0.75: an upward force of 1.5 and a forward speed of 4 give
    // an impulse of 3 up and 3 forward.
    body->ApplyImpulse(force * 2.0f + velocity * velocityFactor);
    body->ApplyTorqueImpulse(GetRandomTorque());
    runtime.Destroy(copy, kThrownLifetime);
}

Vec3 MaskAnimator::GetRandomTorque() {
    // The range is positive, so thrown pieces turn the same way about z and differ only in how
    // fast.
    return Vec3(0, 0, 1) * GetRandom().Range(25.0f, 50.0f);
}

void MaskAnimator::DisableHitCam() {
    SetActive(hitCam, false);
}

// ---- motion, melting, end ---------------------------------------------------------------

void MaskAnimator::OnFrame() {
    const float dt = GetTime().frameTime;
    const SceneObject* stage = defaultMaskObj.Alive();
    // A frame without elapsed time would divide by zero; skipping it keeps the last velocity and
    // position.
    if (dt <= 0.0f || !stage) return;
    const Vec3 position = stage->Position();
    // Moving 0.1 units in a frame of 0.02 s gives a speed of 5. Position can be read from a hidden
    // stage, so this goes on after the default mesh has been switched off.
    velocity = (position - previousPosition) / dt;
    previousPosition = position;
}

// A positive amount melts and a negative one recovers, as in OnPhysicsStep. countDown is the
// number of physics steps to hold before recovery sets in. Without an animator the call has no
// effect.
void MaskAnimator::Melt(float amount, int countDown) {
    if (!animator.IsAlive()) return;
    if (!AnimatorActive()) {
        // The melt is shown on the animated rendering, so a mask whose animator is inactive is
        // switched back to it first.
        if (auto* jiggle = GetComponent<JiggleController>()) jiggle->StopJiggleImmediately();
    }
    const SceneObject* nose = noseMaskObj.Alive();
    // The melt shape is driven on the nose mesh alone, so that stage has to be the visible one,
    // whatever pieces the mask has.
    if (nose && !nose->ActiveSelf()) {
        SetActive(defaultMaskObj, false);
        SetActive(eyeMaskObj, false);
        SetActive(lipsMaskObj, false);
        SetActive(noseMaskObj, true);
    }
    // Clamped so that repeated calls cannot overshoot: 0.9 plus 0.2 stays at 1, and recovery stops
    // at 0.
    meltTime = std::clamp(meltTime + amount, 0.0f, 1.0f);
    SetShape(skinnedMeshRenderer3, kMeltShape,
             OrvGameBase::Easings::EaseInOutSine(meltTime) * 100.0f);
    animator->SetFloat("MeltTime", meltTime);
    // Tilts the mask with the melt, -7 degrees at 0.5 and -14 at 1. This uses meltTime directly,
    // while the shape above uses the eased value.
    Owner()->SetEuler(Vec3(-14.0f * meltTime, 0.0f, 0.0f));
    // A negative hold would never count down, freezing the melt for good.
    const bool wasHeld = meltCountdown > 0;
    meltCountdown = std::max(countDown, 0);
    // wasHeld is read before the countdown is overwritten, so the signal is sent when a hold
    // begins and not for calls that merely extend it.
    if (amount > 0.0f && meltCountdown > 0 && !wasHeld) {
        if (auto* signal = GetRuntime().FindService<MeltSignal>()) signal->Began(*this);
    }
    if (meltTime > 0.95f) {
        if (auto* self = GetComponent<Collectable>(); self && self->isCollected) {
            // Cleared before the event is sent, so further Melt calls above 0.95 do not ask for
            // the removal again and listeners already see the mask as dropped.
            self->isCollected = false;
            self->dropSet = true;
            OrvGameBase::Events::InvokeEvent(EventName::RemoveCollectableFromStack,
                                             engine::Arg(static_cast<engine::Component*>(self)));
        }
    }
}

void MaskAnimator::OnPhysicsStep() {
    if (meltCountdown != 0) {
        // The hold is counted in physics steps: a countdown of 10 at 0.02 s per step lasts 0.2 s.
        // Recovery begins on the step after it reaches zero.
        if (meltCountdown > 0) --meltCountdown;
    } else if (meltTime > 0.0f) {
        // Recovers at 3 per second, so a step of 0.02 s takes off 0.06 and a full melt is gone in
        // about a third of a second. Passing 0 as the countdown keeps the recovery from starting a
        // new hold.
        Melt(-3.0f * GetTime().physicsStep, 0);
    }
}

void MaskAnimator::PlayEndAnim() {
    // An object that is no longer live gets no task.
    if (animator.IsAlive() && IsLive()) StartTask(EndAnim());
}

void MaskAnimator::PlayerEnd(const engine::Arg&) {
    // The argument is not looked at, so there is no check of the carrier number here.
    PlayEndAnim();
}

engine::TimedTask MaskAnimator::EndAnim() {
    co_await engine::WaitSeconds(1.0f);
    // The animator is looked up again after the wait, as it may have been destroyed in that
    // second.
    if (auto* a = animator.Alive()) a->SetTrigger("End");
    // Has to match the mapping in NewCollectable, or the shape faded out below would not be the
    // one the pick-up raised.
    const int m = lastSelectedLips == 2   ? kMouthShapeB
                  : lastSelectedLips == 3 ? kMouthShapeC
                                          : kMouthShapeA;
    const int b = GetRandom().Range(0, 3) == 2 ? kEndSecond : kEndFirst;
    float t = 0.0f;
    while (t < 100.0f) {
        // With lips 2 and the first expression, shape 15 rises while shape 4 fades.
        // lastSelectedLips has to stay within 0 to 3: a 4 would run into the second expression's
        // shapes, or from there into kMeltShape.
        SetShape(skinnedMeshRenderer3, lastSelectedLips + b, t);
        SetShape(skinnedMeshRenderer3, m, 100.0f - t);
        // At 50 per second the change from mouth to end expression takes about two seconds.
        t += GetTime().frameTime * 50.0f;
        co_await engine::EndOfFrame();
    }
}

}  // namespace game
