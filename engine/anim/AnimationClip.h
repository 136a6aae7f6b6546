#pragma once
// A keyframe clip: tracks that move the animator's object and its descendants (position,
// rotation, scale, active flag, blend-shape weight) and events that call a method by name.
// Clips are data, read from controller files and clip files (docs/animation-audio-services.md).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class BlendShapeTarget;
class SceneObject;

enum class ClipProperty { Position, Rotation, Scale, Active, BlendShape };

struct ClipKey {
    float time = 0.0f;
    Vec3 value{0.0f};  // rotation: Euler degrees; active and blend shape: x only
};

struct ClipTrack {
    std::string path;  // "" is the animator's own object; else a "/"-separated child path
    ClipProperty property = ClipProperty::Position;
    int blendShapeIndex = 0;
    std::vector<ClipKey> keys;  // sorted by time, at least one
    // A rotation track's keys as quaternions, made once when the clip is read (one per key;
    // a track built otherwise may leave it empty and is converted as it is sampled).
    std::vector<Quat> rotations;
};

struct ClipEvent {
    float time = 0.0f;
    std::string method;
    Arg arg;
};

class AnimationClip;
class BlendShapeTarget;

// The blend-shape targets among an object's components, looked up again only when its
// component list changes: a cast across to the interface per component and frame is a
// measurable cost. Weak: a Ref would hold destroyed components' memory.
struct ClipShapeTargets {
    std::weak_ptr<LifeBlock> object;
    uint64_t version = 0;
    std::vector<std::pair<std::weak_ptr<LifeBlock>, BlendShapeTarget*>> targets;
};

// What one clip's tracks found under one root object, kept between frames so that a playing
// clip does not look its targets up by name every frame. It is made again when the root's
// structure version changes (something below it was added, removed, renamed or moved), and a
// track whose target was destroyed looks it up again.
struct ClipBinding {
    const AnimationClip* clip = nullptr;
    const SceneObject* root = nullptr;
    uint64_t structure = 0;
    // One per track; no object where nothing was found. Weak: a Ref would keep a destroyed
    // target's memory for as long as the clip is not played.
    // `block` is what `life` points to, read directly while `life` has not expired: a frame
    // checks every track's target, and locking the weak pointer would write its count each
    // time. `shapes` is the target's blend-shape components, for blend-shape tracks.
    struct Target {
        std::weak_ptr<LifeBlock> life;
        const LifeBlock* block = nullptr;
        SceneObject* object = nullptr;
        ClipShapeTargets shapes;
    };
    std::vector<Target> targets;
};

class AnimationClip {
public:
    std::string name;
    float length = 1.0f;  // seconds, > 0
    bool loop = false;
    std::vector<ClipTrack> tracks;
    std::vector<ClipEvent> events;  // sorted by time

    // A looping clip with events plays its events once per pass: shorter than this, a frame
    // would hold thousands of passes.
    static constexpr float kMinLoopingEventLength = 0.01f;
    // Any clip: its time is divided by its length every frame.
    static constexpr float kMinLength = 0.001f;
    // Passes of a looping clip whose events fire in one step at most (a huge play speed);
    // the earlier ones are skipped.
    static constexpr double kMaxPassesPerStep = 16.0;

    // Reads one clip; throws AnimDataError naming `where` and the field at fault.
    static AnimationClip FromJson(const nlohmann::json& json, const std::string& where);
    // Reads a clip file's text: malformed JSON, nesting deeper than asset files allow and
    // duplicate keys are refused like the clip's own faults, naming `file`.
    static AnimationClip Parse(const std::string& text, const std::string& file);

    // Writes the pose at `seconds` (already wrapped into the clip) onto `root`'s tree. With
    // weight < 1 each value is blended from the object's current value toward the sampled one.
    void Apply(SceneObject& root, float seconds, float weight = 1.0f) const;
    // The same, with the tracks' targets kept in `binding` from one call to the next.
    void Apply(SceneObject& root, float seconds, float weight, ClipBinding& binding) const;
    // Calls `fn` for every event passed when the play time moves from `fromSeconds` to
    // `toSeconds` (unwrapped: a looping clip's second pass starts at `length`). An event exactly
    // at `fromSeconds` fires only with `includeStart` (the first frame of a state).
    template <class Fn>
    void ForEachEventPassed(double fromSeconds, double toSeconds, bool includeStart,
                            Fn&& fn) const {
        if (events.empty() || !(toSeconds >= fromSeconds)) return;
        const double len = length;
        if (!loop) {
            toSeconds = std::min(toSeconds, len);
            if (fromSeconds > len) return;
            for (const ClipEvent& e : events) {
                const bool after = includeStart ? e.time >= fromSeconds : e.time > fromSeconds;
                if (after && e.time <= toSeconds) fn(e);
            }
            return;
        }
        if (!std::isfinite(toSeconds) || !(len > 0.0)) return;
        if (toSeconds - fromSeconds > kMaxPassesPerStep * len) {
            fromSeconds = toSeconds - kMaxPassesPerStep * len;
            includeStart = true;
        }
        // Pass numbers stay doubles: a long-running loop's count may exceed any integer type.
        const double firstPass = std::floor(fromSeconds / len);
        const double lastPass = std::floor(toSeconds / len);
        // Counted by an integer: at such pass numbers adding 1 to a double may change nothing.
        const int passes =
            static_cast<int>(std::min(lastPass - firstPass, kMaxPassesPerStep + 1.0));
        for (int k = 0; k <= passes; ++k) {
            for (const ClipEvent& e : events) {
                const double at = (firstPass + k) * len + e.time;
                const bool after = includeStart ? at >= fromSeconds : at > fromSeconds;
                if (after && at <= toSeconds) fn(e);
            }
        }
    }
    // The value of one track at `seconds`.
    static Vec3 Sample(const ClipTrack& track, float seconds);
    // A rotation track's value as a quaternion (the slerp of its keys' quaternions).
    static Quat SampleRotation(const ClipTrack& track, float seconds);

private:
    using ShapeTargets = ClipShapeTargets;
    // The targets on `object`, from `known` when it was made for that object and its
    // components as they are now, else made again into it.
    static const ShapeTargets& ShapeTargetsOf(SceneObject& object, ShapeTargets& known);
    // For plays without a binding: kept per object.
    const ShapeTargets& ShapeTargetsOf(SceneObject& object) const;
    mutable std::unordered_map<const SceneObject*, ShapeTargets> shapeTargets_;

    // Writes one track's value at `seconds` onto `target`, blended by `w` (0..1).
    // `shapes` keeps the target's blend-shape components (null: the clip's own table).
    void ApplyTrack(const ClipTrack& track, SceneObject& target, float seconds, float w,
                    ShapeTargets* shapes = nullptr) const;
};

}  // namespace engine
