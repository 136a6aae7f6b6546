/*
 * Plays layered animation states on one object and writes the resulting pose to it. Each Advance
 * steps every layer first (time, clip events, then transitions), then samples the clips in layer
 * order, then applies look-at and hand goals over that pose. The shared ControllerData stays
 * constant, while params_, layers_ and behaviours_ hold this animator's own state and are indexed
 * in step with it, so SetControllerData rebuilds them together. The default states must be entered
 * before a layer can step, and entered_ keeps entering and leaving paired. Events and behaviours
 * call out to other code in mid-step, which is why liveness is tested again after them.
 */
#include "engine/anim/AnimationController.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/IKPassListener.h"
#include "engine/anim/LimbSolver.h"
#include "engine/core/Log.h"
#include "engine/core/Saturating.h"
#include "engine/runtime/Runtime.h"

namespace engine {

namespace {
// Behaviours returns a reference, so an out-of-range layer or state needs an empty list that
// outlives the call.
const std::vector<std::unique_ptr<StateBehaviour>> kNoBehaviours;
}

AnimationController::AnimationController() = default;
AnimationController::~AnimationController() = default;

void AnimationController::OnCreate() {
    GetRuntime().Service<AnimationSystem>().Add(this);
    TryLoad();
}

// Scenes set `controller` before the component is created; code that adds the component to a
// live object sets it afterwards, so the first update tries again (once: errors log once).
void AnimationController::TryLoad() {
    // An empty name returns before loadTried_ is set, so a name assigned later is still loaded.
    // Data already given through SetControllerData takes precedence over the file.
    if (data_ || loadTried_ || controller.empty()) return;
    loadTried_ = true;
    if (auto data = GetRuntime().Service<AnimationSystem>().LoadController(controller))
        SetControllerData(std::move(data));
}

void AnimationController::OnEnabled() {
    EnterDefaultStates();
}

void AnimationController::OnDisabled() {
    // Disabling leaves the state machine; the next enable starts again in the default states.
    LeaveAll();
}

void AnimationController::OnDestroyed() {
    // The system was handed a raw pointer in OnCreate, so it has to forget this animator before
    // the object goes away.
    if (auto* system = GetRuntime().FindService<AnimationSystem>()) system->Remove(this);
}

// Replaces everything that is sized or indexed by the controller data. The old states are left
// first, because LeaveAll still needs the old data_ and behaviours_. Parameter values set earlier
// are lost and start again from the new defaults; null data leaves an animator with no layers.
void AnimationController::SetControllerData(std::shared_ptr<const ControllerData> data) {
    if (entered_) LeaveAll();
    data_ = std::move(data);
    params_.clear();
    layers_.clear();
    behaviours_.clear();
    if (!data_) return;
    for (const AnimParameter& p : data_->parameters)
        params_.push_back(p.defaultValue);
    layers_.resize(data_->layers.size());
    // Behaviours must exist before any state is entered, since Enter indexes behaviours_ by layer
    // and state without a check.
    MakeBehaviours();
    if (IsLive()) EnterDefaultStates();
}

void AnimationController::MakeBehaviours() {
    behaviours_.resize(data_->layers.size());
    for (size_t l = 0; l < data_->layers.size(); ++l) {
        const auto& states = data_->layers[l].states;
        behaviours_[l].resize(states.size());
        for (size_t s = 0; s < states.size(); ++s) {
            for (const BehaviourDesc& desc : states[s].behaviours) {
                std::unique_ptr<Object> made = ControllerData::MakeBehaviour(desc);
                // Ownership moves only after the cast succeeds: a made object of another type is
                // skipped and freed by `made`, while a real behaviour is released and taken over
                // by the list.
                auto* behaviour = dynamic_cast<StateBehaviour*>(made.get());
                if (!behaviour) continue;
                made.release();
                behaviour->SetAnimatorObject(Owner());
                behaviours_[l][s].emplace_back(behaviour);
            }
        }
    }
}

// ---- parameters ---------------------------------------------------------------------------

int AnimationController::Param(const std::string& name, ParameterType type) const {
    // Gives an index valid for both data_->parameters and params_, or -1 when there is no data,
    // the name is unknown or the type differs. Every setter and getter goes through here, so a
    // mismatch makes a setter do nothing and a getter return false or zero.
    if (!data_) return -1;
    const int i = data_->FindParameter(name);
    if (i < 0 || data_->parameters[i].type != type) return -1;
    return i;
}

void AnimationController::SetTrigger(const std::string& name) {
    // The trigger stays set until a transition that tests it is taken or ResetTrigger clears it,
    // so one set during a cross-fade is still there when the fade ends.
    if (int i = Param(name, ParameterType::Trigger); i >= 0) params_[i] = 1.0f;
}
void AnimationController::ResetTrigger(const std::string& name) {
    if (int i = Param(name, ParameterType::Trigger); i >= 0) params_[i] = 0.0f;
}
void AnimationController::SetBool(const std::string& name, bool value) {
    if (int i = Param(name, ParameterType::Bool); i >= 0) params_[i] = value ? 1.0f : 0.0f;
}
void AnimationController::SetInteger(const std::string& name, int value) {
    if (int i = Param(name, ParameterType::Int); i >= 0) params_[i] = static_cast<float>(value);
}
void AnimationController::SetFloat(const std::string& name, float value) {
    if (int i = Param(name, ParameterType::Float); i >= 0) params_[i] = value;
}
bool AnimationController::GetBool(const std::string& name) const {
    const int i = Param(name, ParameterType::Bool);
    return i >= 0 && params_[i] != 0.0f;
}
int AnimationController::GetInteger(const std::string& name) const {
    const int i = Param(name, ParameterType::Int);
    // This is the same conversion that the Equals and NotEqual conditions use, so a script and a
    // transition see the same integer.
    return i >= 0 ? SaturatedInt(params_[i]) : 0;
}
float AnimationController::GetFloat(const std::string& name) const {
    const int i = Param(name, ParameterType::Float);
    return i >= 0 ? params_[i] : 0.0f;
}

// ---- states -------------------------------------------------------------------------------

int AnimationController::LayerCount() const {
    return static_cast<int>(layers_.size());
}

const std::vector<std::unique_ptr<StateBehaviour>>& AnimationController::Behaviours(
    int layer, int state) const {
    if (layer < 0 || layer >= static_cast<int>(behaviours_.size())) return kNoBehaviours;
    if (state < 0 || state >= static_cast<int>(behaviours_[layer].size())) return kNoBehaviours;
    return behaviours_[layer][state];
}

// A state without a clip counts as one second long, so its normalised time equals its seconds and
// exit times still work. The indices are not checked here; callers pass a valid layer and state.
float AnimationController::StateLength(int layer, int state) const {
    const int clip = data_->layers[layer].states[state].clip;
    return clip >= 0 ? data_->clips[clip].length : 1.0f;
}

float AnimationController::StateSpeed(int layer, int state) const {
    const AnimState& s = data_->layers[layer].states[state];
    float v = s.speed * speed;
    // The factors multiply: a state speed of 2, a controller speed of 0.5 and a parameter of 3
    // play at 3 times normal. A negative product runs the state's time backwards.
    if (s.speedParameter >= 0) v *= params_[s.speedParameter];
    // Each factor is checked on its own, but a parameter set at run time can carry the product
    // to infinity (or NaN), and the clip's time with it: the product is held to the fastest a
    // state and the controller may play together, and not-a-number plays nothing.
    constexpr float kMaxPlaySpeed = 100.0f * 100.0f;
    if (std::isnan(v)) return 0.0f;
    return std::clamp(v, -kMaxPlaySpeed, kMaxPlaySpeed);
}

std::string AnimationController::CurrentStateName(int layer) const {
    if (!data_ || layer < 0 || layer >= LayerCount() || layers_[layer].state < 0) return {};
    return data_->layers[layer].states[layers_[layer].state].name;
}

bool AnimationController::IsInState(const std::string& state, int layer) const {
    return !state.empty() && CurrentStateName(layer) == state;
}

float AnimationController::NormalizedTime(int layer) const {
    if (!data_ || layer < 0 || layer >= LayerCount() || layers_[layer].state < 0) return 0.0f;
    const LayerState& l = layers_[layer];
    return static_cast<float>(l.time / StateLength(layer, l.state));
}

bool AnimationController::IsInTransition(int layer) const {
    return layer >= 0 && layer < LayerCount() && layers_[layer].fromState >= 0;
}

// Makes `state` current and then tells its behaviours, so they already see the new state and time.
// The start is a fraction of the length: 0.5 in a 3 second clip begins at 1.5 seconds. The fade
// fields are left alone, so the caller sets or clears them beforehand.
void AnimationController::Enter(int layer, int state, float normalizedTime) {
    LayerState& l = layers_[layer];
    l.state = state;
    l.time = static_cast<double>(normalizedTime) * StateLength(layer, state);
    // Lets the first step fire events, and accept exit times, that lie exactly at the start time.
    l.freshEntry = true;
    // Behaviours may switch states themselves; iterate by index over a stable list.
    const auto& list = behaviours_[layer][state];
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->OnStateEntered();
}

// Only notifies the behaviours; the layer keeps its state until the caller enters another or
// resets it. Every behaviour gets OnStateLeft before the first gets OnStateMachineLeft, which is
// sent only when the whole machine is left.
void AnimationController::Leave(int layer, bool machineToo) {
    LayerState& l = layers_[layer];
    const int state = l.state;
    if (state < 0) return;
    const auto& list = behaviours_[layer][state];
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->OnStateLeft();
    if (machineToo) {
        for (size_t i = 0; i < list.size(); ++i)
            list[i]->OnStateMachineLeft();
    }
}

void AnimationController::EnterDefaultStates() {
    if (!data_ || entered_) return;
    // Set before the behaviours run, so that a Play call from one of them does not enter the
    // default states a second time.
    entered_ = true;
    for (int l = 0; l < LayerCount(); ++l) {
        layers_[l] = LayerState{};
        Enter(l, data_->layers[l].defaultState, 0.0f);
    }
}

void AnimationController::LeaveAll() {
    if (!data_ || !entered_) return;
    // Cleared before the behaviours run, so a nested LeaveAll returns at once instead of notifying
    // them twice.
    entered_ = false;
    for (int l = 0; l < LayerCount(); ++l) {
        Leave(l, true);
        layers_[l] = LayerState{};
    }
}

void AnimationController::Play(const std::string& state, int layer, float normalizedTime) {
    if (!data_) return;
    const int s = data_->FindState(layer, state);
    if (s < 0) {
        Log::Warning("animator on '" + (Owner() ? Owner()->Name() : std::string("?")) +
                     "': no state '" + state + "' on layer " + std::to_string(layer));
        return;
    }
    // On an animator not yet entered, the default states are entered first, so the other layers
    // are running too and this layer's default state gets its entered and left calls. Playing the
    // state that is already current restarts it the same way.
    if (!entered_) EnterDefaultStates();
    Leave(layer, false);
    layers_[layer].fromState = -1;
    Enter(layer, s, normalizedTime);
}

// All conditions must hold, so a transition with an empty list passes and depends on its exit time
// alone. Greater and Less are strict: a value equal to the threshold satisfies neither.
bool AnimationController::ConditionsHold(const AnimTransition& t) const {
    for (const TransitionCondition& c : t.conditions) {
        const float v = params_[c.parameter];
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If:
                ok = v != 0.0f;
                break;
            case ConditionMode::IfNot:
                ok = v == 0.0f;
                break;
            case ConditionMode::Greater:
                ok = v > c.threshold;
                break;
            case ConditionMode::Less:
                ok = v < c.threshold;
                break;
            case ConditionMode::Equals:
                ok = SaturatedInt(v) == SaturatedInt(c.threshold);
                break;
            case ConditionMode::NotEqual:
                ok = SaturatedInt(v) != SaturatedInt(c.threshold);
                break;
        }
        if (!ok) return false;
    }
    return true;
}

void AnimationController::FireEvents(const AnimationClip& clip, double from, double to,
                                     bool includeStart) {
    SceneObject* owner = Owner();
    if (!owner) return;
    clip.ForEachEventPassed(from, to, includeStart, [&](const ClipEvent& e) {
        if (!IsLive()) return;  // an earlier event switched this animator off
        if (!AnimationSystem::InvokeEvent(*owner, e)) {
            // An event without a receiver would otherwise be logged on every pass of a looping
            // clip; remembering clip and method limits it to one warning per pair for this
            // animator.
            const std::string key = clip.name + "/" + e.method;
            if (std::find(warnedEvents_.begin(), warnedEvents_.end(), key) == warnedEvents_.end()) {
                warnedEvents_.push_back(key);
                Log::Warning("clip '" + clip.name + "' of " + data_->file + ": event '" + e.method +
                             "' has no receiver on '" + owner->Name() + "'");
            }
        }
    });
}

void AnimationController::StepLayer(int layer, float dt) {
    LayerState& l = layers_[layer];
    if (l.state < 0) return;
    const AnimLayer& def = data_->layers[layer];

    // Time first: events of the frame, then the transitions that the new time allows.
    const double before = l.time;
    const bool fresh = l.freshEntry;
    l.freshEntry = false;
    l.time += static_cast<double>(dt) * StateSpeed(layer, l.state);
    const int clip = def.states[l.state].clip;
    const int stateNow = l.state;
    // With a negative speed the end lies before the start and ForEachEventPassed returns at once,
    // so a clip played backwards fires no events.
    if (clip >= 0) FireEvents(data_->clips[clip], before, l.time, fresh);
    if (!IsLive() || l.state != stateNow) return;  // an event changed the machine

    if (l.fromState >= 0) {
        l.fromTime += static_cast<double>(dt) * StateSpeed(layer, l.fromState);
        l.fadeElapsed += dt;
        // With a fade of 0.25 seconds and steps of 0.1, the new state's share is 0.4, then 0.8,
        // and the third step ends the fade. Transitions are tested again from the following step.
        if (l.fadeElapsed >= l.fadeDuration) l.fromState = -1;
        return;  // transitions do not interrupt one another
    }

    const float length = StateLength(layer, l.state);
    const double nBefore = before / length, nNow = l.time / length;
    const bool looping = clip >= 0 && data_->clips[clip].loop;
    // List order is priority: the first transition that passes is taken and the loop stops, so a
    // layer changes state this way at most once per step. A negative `from` matches any current
    // state.
    for (const AnimTransition& t : def.transitions) {
        if (t.from >= 0 && t.from != l.state) continue;
        if (t.from < 0 && t.to == l.state && !t.canTransitionToSelf) continue;
        if (t.hasExitTime) {
            double target = t.exitTime;
            // In a looping clip an exit time below 1 comes round once per pass. For 0.75, going
            // from 1.6 to 1.8 gives a target of 1.75, which is reached; starting from 1.8 the
            // target moves on to 2.75. A target equal to the old time was already tested last
            // step, unless the state is fresh. Otherwise the exit time is a fixed point that stays
            // reached, so conditions may come true later.
            if (looping && t.exitTime < 1.0f) {
                target = std::floor(nBefore) + t.exitTime;
                if (target < nBefore || (target == nBefore && !fresh)) target += 1.0;
            }
            if (nNow < target) continue;
        }
        if (!ConditionsHold(t)) continue;
        // Triggers are used up only once the whole transition is accepted. Parameters are shared
        // by the layers, so a trigger taken here is already clear for the layers stepped after
        // this one.
        for (const TransitionCondition& c : t.conditions) {
            if (data_->parameters[c.parameter].type == ParameterType::Trigger)
                params_[c.parameter] = 0.0f;
        }
        const int from = l.state;
        const double fromTime = l.time;
        // A negative `to` leaves the whole machine: the behaviours also get OnStateMachineLeft,
        // and the layer restarts in its default state without a cross-fade.
        Leave(layer, t.to < 0);
        const int to = t.to < 0 ? def.defaultState : t.to;
        if (t.duration > 0.0f && t.to >= 0) {
            l.fromState = from;
            l.fromTime = fromTime;
            l.fadeElapsed = 0.0f;
            l.fadeDuration = t.duration;
        }
        Enter(layer, to, t.offset);
        break;
    }
}

void AnimationController::ApplyPose() {
    SceneObject* owner = Owner();
    for (int layer = 0; layer < LayerCount(); ++layer) {
        const LayerState& l = layers_[layer];
        if (l.state < 0) continue;
        // The first layer ignores its weight and is applied in full; later layers blend over what
        // the earlier ones have just written, so the loop order matters.
        const float layerWeight = layer == 0 ? 1.0f : data_->layers[layer].weight;
        const auto sample = [&](int state, double time, float weight) {
            const int clip = data_->layers[layer].states[state].clip;
            if (clip < 0 || weight <= 0.0f) return;
            const AnimationClip& c = data_->clips[clip];
            // Looping time is wrapped into one pass, other time is held at the clip's ends. fmod
            // keeps the sign, so backwards play needs one length added: -0.5 in a 2 second clip
            // samples at 1.5.
            const double t = c.loop ? std::fmod(time, static_cast<double>(c.length))
                                    : std::clamp(time, 0.0, static_cast<double>(c.length));
            if (bindings_.size() < data_->clips.size()) bindings_.resize(data_->clips.size());
            c.Apply(*owner, static_cast<float>(t < 0 ? t + c.length : t), weight,
                    bindings_[static_cast<size_t>(clip)]);
        };
        // The old state is written first and the new one blended over it: 0.1 seconds into a 0.25
        // second fade, the pose is 40% of the way to the new clip. On the step that starts a fade
        // the new weight is zero and only the old clip shows. The duration is above zero here,
        // because a fade is only set up with a positive one.
        if (l.fromState >= 0) {
            sample(l.fromState, l.fromTime, layerWeight);
            sample(l.state, l.time,
                   layerWeight * std::clamp(l.fadeElapsed / l.fadeDuration, 0.0f, 1.0f));
        } else {
            sample(l.state, l.time, layerWeight);
        }
    }
}

void AnimationController::RunIKPass() {
    SceneObject* owner = Owner();
    // The listeners are looked up again only when the object's components change: a cast
    // across to the listener interface per component and frame is a measurable cost with many
    // animators.
    if (!ikListenersKnown_ || ikListenersVersion_ != owner->ComponentsVersion()) {
        ikListeners_.clear();
        for (const auto& c : owner->Components()) {
            if (auto* l = dynamic_cast<IKPassListener*>(c.get()))
                ikListeners_.push_back({Ref<Component>(c.get()), l});
        }
        ikListenersVersion_ = owner->ComponentsVersion();
        ikListenersKnown_ = true;
    }
    if (!ikListeners_.empty()) {
        const auto listeners = ikListeners_;  // a listener may add components
        for (const auto& [ref, listener] : listeners) {
            // Each listener is checked just before its call, since an earlier one may have
            // destroyed or disabled it.
            if (Component* live = ref.Alive(); live && live->IsLive()) listener->OnIKPass(0);
        }
    }
    if (SceneObject* head = headBone.Alive(); head && lookAtWeight_ > 0.0f) {
        const Vec3 dir = lookAtPosition_ - head->Position();
        // A target at the head's own position gives no direction to look in, so the head keeps its
        // animated rotation.
        if (glm::length(dir) > 1e-5f) {
            // LookAt turns the head fully; the result is read back and blended from the animated
            // rotation by the weight, so 0.25 turns it a quarter of the way.
            const Quat animated = head->Rotation();
            head->LookAt(lookAtPosition_);
            const Quat look = head->Rotation();
            head->SetRotation(glm::slerp(animated, look, std::clamp(lookAtWeight_, 0.0f, 1.0f)));
        }
    }
    // The rows follow the values of IKGoal, left then right, so that `g` also picks the matching
    // entry of goals_.
    const Ref<SceneObject>* chains[2][3] = {{&leftUpperArm, &leftLowerArm, &leftHand},
                                            {&rightUpperArm, &rightLowerArm, &rightHand}};
    for (int g = 0; g < 2; ++g) {
        SceneObject* upper = chains[g][0]->Alive();
        SceneObject* lower = chains[g][1]->Alive();
        SceneObject* end = chains[g][2]->Alive();
        // An arm with any bone absent is skipped, and the other arm is still solved.
        if (!upper || !lower || !end) continue;
        const Goal& goal = goals_[g];
        if (goal.positionWeight > 0.0f)
            LimbSolver::Solve(*upper, *lower, *end, goal.position, goal.positionWeight);
        // The hand's rotation is set after the limb is solved, so the goal rotation is the last
        // thing written to it.
        if (goal.rotationWeight > 0.0f)
            end->SetRotation(glm::slerp(end->Rotation(), goal.rotation,
                                        std::clamp(goal.rotationWeight, 0.0f, 1.0f)));
    }
}

void AnimationController::Advance(float dt) {
    TryLoad();
    if (!data_ || !Owner()) return;
    if (!entered_) EnterDefaultStates();
    // Liveness is tested before each layer because an event or behaviour in the previous one may
    // have disabled the animator, which resets the layers.
    for (int layer = 0; layer < LayerCount() && IsLive(); ++layer)
        StepLayer(layer, dt);
    if (!IsLive()) return;
    ApplyPose();
    if (ikPass) RunIKPass();
}

}  // namespace engine
