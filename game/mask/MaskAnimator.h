#pragma once
// The display of one mask: switches its stage meshes, drives the feature blend shapes,
// recolours the lipstick, grows the hair and remembers the shown pieces in pick-up order, so
// that obstacles can knock them off again (with a throw, a wince and the hit camera). Also
// melts the mask and plays its end expression on a mannequin.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationController.h"
#include "engine/core/Arg.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TimedTask.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/tween/TweenHandle.h"
#include "framework/ScriptBase.h"
#include "game/mask/Collectable.h"
#include "game/mask/CollectableSelector.h"
#include "game/mask/CollectableType.h"

namespace engine {
class SceneObject;
}

namespace game {

struct ThrowableItem;

class MaskAnimator : public OrvGameBase::ScriptBase {
public:
    engine::Ref<engine::SceneObject> defaultMaskObj;    // plain mask
    engine::Ref<engine::SceneObject> eyeMaskObj;        // from an eyes pick-up
    engine::Ref<engine::SceneObject> lipsMaskObj;       // from a mouth pick-up
    engine::Ref<engine::SceneObject> noseMaskObj;       // from a nose pick-up and while melting
    engine::Ref<engine::AnimationController> animator;  // else the one on the mask's object
    std::string lipstickMat;  // shared material whose texture offset selects the colour
    engine::Ref<engine::SceneObject> hairParent;  // may be absent
    // Blend-shape targets, from the default, eye, lips and nose stages (absent ones stay null).
    engine::Ref<engine::SkinnedMeshRenderer> skinnedMeshRenderer0;
    engine::Ref<engine::SkinnedMeshRenderer> skinnedMeshRenderer1;
    engine::Ref<engine::SkinnedMeshRenderer> skinnedMeshRenderer2;
    engine::Ref<engine::SkinnedMeshRenderer> skinnedMeshRenderer3;
    engine::Ref<engine::SceneObject> hitCam;  // may be absent
    // Shown pieces in pick-up order, newest at the back. Refs keep a destroyed piece's type
    // and index readable.
    std::vector<engine::Ref<Collectable>> lastCollectables;
    engine::Vec3 previousPosition{0.0f};
    engine::Vec3 velocity{0.0f};
    engine::Ref<CollectableSelector> beardSelector;
    engine::Ref<CollectableSelector> earSelector;
    engine::Ref<CollectableSelector> eyeSelector;
    engine::Ref<CollectableSelector> eyebrowSelector;
    engine::Ref<CollectableSelector> hairSelector;
    engine::Ref<CollectableSelector> earingsSelector;
    engine::Ref<CollectableSelector> glassesSelector;
    engine::Ref<CollectableSelector> hatSelector;
    engine::Ref<CollectableSelector> piercingSelector;
    engine::Ref<CollectableSelector> bandanaSelector;
    engine::Ref<CollectableSelector> chokerSelector;
    int selfIndex = 0;
    int lastSelectedLips = 0;  // variant of the last mouth shown
    bool playAnimator = true;  // false suppresses the pick-up triggers
    engine::TweenHandle scaleTween;
    float meltTime = 0.0f;  // 0 .. 1
    int meltCountdown = 0;  // physics steps before a melted mask recovers
    bool hitBlend = true;   // a knock-off plays the wince blend

    // Pick-up display (AddCollactableToStack).
    void NewCollectable(const engine::Arg& o);
    void ResetAllTriggers();

    // Piece loss (RemoveMaskParts): knocks off the newest shown piece.
    void RemoveCollectable(const engine::Arg& o);
    // Hides the selector's shown object and throws a copy of it.
    void ForceSeperator(CollectableSelector* selector, engine::Vec3 force, float velocityFactor);
    engine::Vec3 GetRandomTorque();
    void DisableHitCam();

    // Advances (or with a negative amount reverses) the melt; holds it for countDown steps.
    // A positive melt that starts a hold tells the runtime's MeltSignal, if there is one.
    void Melt(float amount, int countDown);
    // True while a melter (or a merge) holds the melt: from its first Melt call until the
    // hold has counted down after the last one.
    bool IsMelting() const { return meltCountdown > 0; }
    void PlayEndAnim();
    void PlayerEnd(const engine::Arg& o);

    void OnCreate() override;
    void OnEnabled() override;
    void OnStart() override;
    void OnFrame() override;
    void OnPhysicsStep() override;

    // selfIndex of a mask that found no AutoIndex: matches no carrier.
    static constexpr int kNoCarrier = -2147483647 - 1;

private:
    // The selector that shows the pieces of `type`; null for a kind shown otherwise.
    CollectableSelector* SelectorOf(CollectableType type) const;
    struct KnockOff;
    engine::TimedTask StartUp();
    engine::TimedTask Wince(int shape);
    engine::TimedTask Throw(std::shared_ptr<KnockOff> record);
    engine::TimedTask EndAnim();
    void ResolveSelfIndex();
    bool ThrowFaceTemplate(const std::vector<ThrowableItem>& table, int index,
                           const char* tableName, const engine::Ref<engine::SceneObject>& at,
                           engine::Vec3 impulse);
    void SetShapeOnStages(int shape, float weight);  // renderers 1 .. 3
    void SetShapeOnAll(int shape, float weight);     // renderers 0 .. 3
    bool AnimatorActive() const;
    bool selfIndexResolved_ = false;
};

}  // namespace game
