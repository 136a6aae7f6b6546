#pragma once
// The state-machine animator of an object: parameters (trigger, bool, int, float), layers of
// states playing clips, transitions with conditions, exit times and cross-fades, state
// behaviours, clip events, and an inverse-kinematics pass (look-at and hand goals). The data
// comes from a controller file (`controller`, a path inside assets/). The AnimationSystem
// updates every live animator once per frame in FrameSlot::Animation.
//
// Order of behaviour calls at a transition: the old state's behaviours are left first, then the
// new state's are entered, both when the transition starts (a cross-fade then plays the old
// clip out without its behaviours).
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/ControllerData.h"
#include "engine/anim/IKPassListener.h"
#include "engine/anim/StateBehaviour.h"
#include "engine/core/Component.h"

namespace engine {

enum class IKGoal { LeftHand = 0, RightHand = 1 };

class AnimationController : public Component {
public:
    // Scene-set fields.
    std::string controller;  // "anim/Mask.controller"
    float speed = 1.0f;
    bool ikPass = true;
    Ref<SceneObject> headBone;  // may be absent
    Ref<SceneObject> leftUpperArm, leftLowerArm, leftHand;
    Ref<SceneObject> rightUpperArm, rightLowerArm, rightHand;

    AnimationController();
    ~AnimationController() override;

    // Uses `data` instead of the file named in `controller` (tests, code-built rigs).
    void SetControllerData(std::shared_ptr<const ControllerData> data);
    const ControllerData* Data() const { return data_.get(); }

    // ---- parameters (unknown names and wrong types are ignored) ----
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    void SetInteger(const std::string& name, int value);
    void SetFloat(const std::string& name, float value);
    bool GetBool(const std::string& name) const;
    int GetInteger(const std::string& name) const;
    float GetFloat(const std::string& name) const;

    // ---- states ----
    // Switches at once to the named state at a normalised time (cancelling any transition);
    // an unknown state is logged and ignored.
    void Play(const std::string& state, int layer = 0, float normalizedTime = 0.0f);
    // The current state (the destination during a transition); empty without data.
    std::string CurrentStateName(int layer = 0) const;
    bool IsInState(const std::string& state, int layer = 0) const;
    // Unwrapped: a looping state in its third pass reads 2.x.
    float NormalizedTime(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;
    int LayerCount() const;
    // The behaviours of a state for this animator (made when the data was taken).
    const std::vector<std::unique_ptr<StateBehaviour>>& Behaviours(int layer, int state) const;

    // ---- inverse kinematics (set inside OnIKPass; applied after it) ----
    void SetLookAtWeight(float weight) { lookAtWeight_ = weight; }
    void SetLookAtPosition(const Vec3& p) { lookAtPosition_ = p; }
    float LookAtWeight() const { return lookAtWeight_; }
    void SetIKPosition(IKGoal goal, const Vec3& p) { goals_[int(goal)].position = p; }
    void SetIKRotation(IKGoal goal, const Quat& q) { goals_[int(goal)].rotation = q; }
    void SetIKPositionWeight(IKGoal goal, float w) { goals_[int(goal)].positionWeight = w; }
    void SetIKRotationWeight(IKGoal goal, float w) { goals_[int(goal)].rotationWeight = w; }
    float IKPositionWeight(IKGoal goal) const { return goals_[int(goal)].positionWeight; }
    float IKRotationWeight(IKGoal goal) const { return goals_[int(goal)].rotationWeight; }
    // The head bone, or null when the rig has none.
    SceneObject* HeadBone() const { return headBone.Alive(); }

    // One frame: state machine, clips, events, IK pass. Called by the AnimationSystem.
    void Advance(float dt);

    void OnCreate() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    struct IKListener {
        Ref<Component> component;
        IKPassListener* listener;
    };
    std::vector<IKListener> ikListeners_;
    uint64_t ikListenersVersion_ = 0;
    bool ikListenersKnown_ = false;
    struct LayerState {
        int state = -1;
        double time = 0.0;  // seconds in the state, unwrapped
        bool freshEntry = true;
        int fromState = -1;  // cross-fading out; -1 when not in a transition
        double fromTime = 0.0;
        float fadeElapsed = 0.0f, fadeDuration = 0.0f;
    };
    struct Goal {
        Vec3 position{0.0f};
        Quat rotation{1, 0, 0, 0};
        float positionWeight = 0.0f, rotationWeight = 0.0f;
    };

    void TryLoad();
    int Param(const std::string& name, ParameterType type) const;
    void MakeBehaviours();
    void EnterDefaultStates();
    void LeaveAll();
    void Enter(int layer, int state, float normalizedTime);
    void Leave(int layer, bool machineToo);
    float StateLength(int layer, int state) const;
    float StateSpeed(int layer, int state) const;
    bool ConditionsHold(const AnimTransition& t) const;
    void StepLayer(int layer, float dt);
    void ApplyPose();
    void RunIKPass();
    void FireEvents(const AnimationClip& clip, double from, double to, bool includeStart);

    std::shared_ptr<const ControllerData> data_;
    std::vector<float> params_;
    std::vector<LayerState> layers_;
    std::vector<ClipBinding> bindings_;  // per clip of the controller: its tracks' targets
    // [layer][state] -> behaviours, one instance per animator.
    std::vector<std::vector<std::vector<std::unique_ptr<StateBehaviour>>>> behaviours_;
    bool entered_ = false;
    bool loadTried_ = false;
    float lookAtWeight_ = 0.0f;
    Vec3 lookAtPosition_{0.0f};
    Goal goals_[2];
    std::vector<std::string> warnedEvents_;
};

}  // namespace engine
