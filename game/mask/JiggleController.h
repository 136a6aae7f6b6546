#pragma once
// Switches a carried mask between its animated rendering and its swaying one, building the rig's
// spring bones at run time (their sway fades in over a second) and tweening the rig back to its
// rest pose when the sway stops.
#include <vector>

#include "engine/anim/SpringBone.h"
#include "engine/core/Arg.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TimedTask.h"
#include "framework/ScriptBase.h"

namespace game {

class JiggleController : public OrvGameBase::ScriptBase {
public:
    // Rest pose of one rig bone, recorded when the controller first starts.
    struct DefaultValues {
        engine::Vec3 position{0.0f};
        engine::Vec3 rotation{0.0f};  // local Euler angles, degrees
    };

    engine::Ref<engine::SceneObject> jiggleMask;              // the swaying rendering
    engine::Ref<engine::SceneObject> animMask;                // the animated rendering
    engine::Ref<engine::SceneObject> hairParent;              // root node of the hair
    std::vector<engine::Ref<engine::SceneObject>> rigs;       // bones that receive spring bones
    std::vector<DefaultValues> defaultValues;                 // one per rig bone
    int selfIndex = 0;                                        // carrier number (AutoIndex)
    std::vector<engine::Ref<engine::SpringBone>> hairJiggle;  // spring bones already on the hair
    bool isPlayer = false;  // the runner's mask reacts to every start and stop request
    bool jiggleActive = false;

    void OnEnabled() override;
    void OnStart() override;

    // Switches to the swaying rendering and builds the spring bones, unless a mask animation
    // is playing or the mask already sways.
    void StartJiggle();
    // Bus form: acts for the runner's mask, or the mask whose animation just ended.
    void StartJiggle(const engine::Arg& ignored);
    // Bus form: for the runner's mask or the mask the event trigger names, returns the rig to
    // rest and then to the animated rendering.
    void StopJiggle(const engine::Arg& ignored);
    // Shows the animated rendering at once; bones and jiggleActive are left alone.
    void StopJiggleImmediately();
    // Calms the hair for display on a mannequin.
    void StopHairJiggle();

    // The spring bone this controller added to rig bone `i`, if it is swaying.
    engine::SpringBone* RigSpringBone(size_t i) const;

private:
    engine::TimedTask RampBone(engine::Ref<engine::SpringBone> spring, size_t i, size_t n);
    engine::TimedTask SettleThenStop(float seconds);
    void CancelSettle();

    std::vector<engine::Ref<engine::SpringBone>> rigBones_;
    std::vector<engine::TaskHandle> rampTasks_;
    engine::TaskHandle settleTask_;
    bool defaultsRecorded_ = false;
    bool numbered_ = false;  // an AutoIndex gave selfIndex
};

}  // namespace game
