#pragma once
// The data of one animation controller file (assets/anim/*.controller): parameters, clips and
// layers of states with transitions. Parsed and checked once, shared by every animator that
// uses the file; the running state lives in AnimationController.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

struct TypeInfo;
class Object;

enum class ParameterType { Trigger, Bool, Int, Float };

struct AnimParameter {
    std::string name;
    ParameterType type = ParameterType::Trigger;
    float defaultValue = 0.0f;  // bools and triggers: 0 or 1
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct TransitionCondition {
    int parameter = 0;  // index into the controller's parameters
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;
};

struct AnimTransition {
    int from = -1;  // state index; -1: from any state
    int to = -1;    // state index; -1: leaves the state machine
    std::vector<TransitionCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;             // normalised time of the source state
    float duration = 0.0f;             // seconds of cross-fade
    float offset = 0.0f;               // normalised start time in the destination
    bool canTransitionToSelf = false;  // any-state transitions only
};

struct BehaviourDesc {
    const TypeInfo* type = nullptr;
    nlohmann::json fields;  // field values, checked when the file was read
};

struct AnimState {
    std::string name;
    int clip = -1;  // index into the controller's clips; -1: an empty state
    float speed = 1.0f;
    int speedParameter = -1;  // a float parameter multiplying the speed, or -1
    std::vector<BehaviourDesc> behaviours;
};

struct AnimLayer {
    std::string name;
    float weight = 1.0f;
    int defaultState = 0;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;  // any-state transitions first, then in file order
};

class ControllerData {
public:
    std::string file;
    std::vector<AnimParameter> parameters;
    std::vector<AnimationClip> clips;
    std::vector<AnimLayer> layers;  // at least one

    // Throws AnimDataError naming `file` and the field at fault (every state behaviour type
    // must be registered as a StateBehaviour and its fields must fit).
    static std::shared_ptr<const ControllerData> Parse(const std::string& text,
                                                       const std::string& file);
    // Makes a behaviour of the desc's type with its field values (one per animator).
    static std::unique_ptr<Object> MakeBehaviour(const BehaviourDesc& desc);
    int FindParameter(const std::string& name) const;
    int FindState(int layer, const std::string& name) const;
};

}  // namespace engine
