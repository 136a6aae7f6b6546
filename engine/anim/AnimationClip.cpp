/*
 * Turns the JSON text of an animation clip into checked tracks and events, then samples the tracks
 * and blends the values onto a tree of scene objects. Parse hands the text to FromJson, which
 * throws an AnimDataError at the first bad field, so a loaded clip has tracks with non-empty keys
 * in time order, and sampling relies on that without checking again. Both forms of Apply find each
 * track's object by path and end in ApplyTrack; one searches on each call, the other remembers
 * objects in the caller's ClipBinding. Events are checked and sorted here, but Apply does not fire
 * them.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "engine/anim/AnimDataError.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TransformLimits.h"
#include "engine/render/BlendShapeTarget.h"
#include "engine/scene/AssetText.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Being noreturn, it lets PropertyOf and EventArg end in a call to it without a return value. A
// message reads like "walk.json: field 'tracks[0].index': ...", with the field written as a path
// from the top of the file.
[[noreturn]] void Fail(const std::string& where, const std::string& field,
                       const std::string& what) {
    throw AnimDataError(where + ": field '" + field + "': " + what);
}

// The range is checked on the double, before narrowing: 3.0e38 is a little under the largest
// float, so the cast cannot overflow, and 1e39 is refused. Tiny values pass and may become 0, as
// 1e-50 does, so a caller that needs more than 0 must test the float it gets back.
float Number(const Json& v, const std::string& where, const std::string& field) {
    if (!v.is_number()) Fail(where, field, "expected a number");
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38) Fail(where, field, "number out of range");
    return static_cast<float>(d);
}

ClipProperty PropertyOf(const Json& v, const std::string& where, const std::string& field) {
    if (!v.is_string()) Fail(where, field, "expected a property name");
    const std::string s = v.get<std::string>();
    if (s == "position") return ClipProperty::Position;
    if (s == "rotation") return ClipProperty::Rotation;
    if (s == "scale") return ClipProperty::Scale;
    if (s == "active") return ClipProperty::Active;
    if (s == "blendShape") return ClipProperty::BlendShape;
    Fail(where, field,
         "unknown property '" + s + "' (position, rotation, scale, active, blendShape)");
}

// Every kind of value is packed into a Vec3 so that all keys share one type: true becomes (1, 0,
// 0), a blend-shape weight of 40 becomes (40, 0, 0), and position, rotation and scale fill all
// three parts. The track's property must be known before its keys are read.
Vec3 KeyValue(const Json& v, ClipProperty property, const std::string& where,
              const std::string& field) {
    switch (property) {
        case ClipProperty::Active:
            if (!v.is_boolean()) Fail(where, field, "expected true or false");
            return Vec3(v.get<bool>() ? 1.0f : 0.0f, 0, 0);
        case ClipProperty::BlendShape:
            return Vec3(Number(v, where, field), 0, 0);
        default: {
            if (!v.is_array() || v.size() != 3) Fail(where, field, "expected [x, y, z]");
            const Vec3 value(Number(v[0], where, field), Number(v[1], where, field),
                             Number(v[2], where, field));
            // A key animates a transform: it stays within the room a scene's transforms have.
            const float limit = property == ClipProperty::Position ? kMaxPosition
                                : property == ClipProperty::Scale  ? kMaxScale
                                                                   : kMaxDegrees;
            // The limits themselves are allowed. The name built on failure points into the [time,
            // value] pair: "[1]" is the value and the next index the axis, so a bad y in the third
            // key of the first track is tracks[0].keys[2][1][1].
            for (int i = 0; i < 3; ++i) {
                if (std::fabs(value[i]) > limit) {
                    char text[96];
                    std::snprintf(text, sizeof text, "must lie within %g to %g, got %g",
                                  static_cast<double>(-limit), static_cast<double>(limit),
                                  static_cast<double>(value[i]));
                    Fail(where, field + "[1][" + std::to_string(i) + "]", text);
                }
            }
            return value;
        }
    }
}

// The way a number is written decides the type the event's method receives: 3 gives an int, 3.0 a
// float. Null gives an empty Arg; true, false, objects and lists of another length are refused.
Arg EventArg(const Json& v, const std::string& where, const std::string& field) {
    if (v.is_null()) return Arg();
    if (v.is_number_integer()) {
        // Positive numbers are read as unsigned, negative ones as signed.
        const bool fits = v.is_number_unsigned()
                              ? v.get<std::uint64_t>() <=
                                    static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                              : v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                    v.get<std::int64_t>() <= std::numeric_limits<int>::max();
        if (fits) return Arg(static_cast<int>(v.get<std::int64_t>()));
        Fail(where, field, "integer out of range");
    }
    if (v.is_number()) return Arg(Number(v, where, field));
    if (v.is_string()) return Arg(v.get<std::string>());
    if (v.is_array() && v.size() == 3) {
        return Arg(Vec3(Number(v[0], where, field), Number(v[1], where, field),
                        Number(v[2], where, field)));
    }
    Fail(where, field, "expected null, a number, a string or [x, y, z]");
}

// Refuses misspelt fields, which would otherwise be ignored and leave a default in place. The
// value must already be known to be an object, since other JSON values have no keys to iterate.
void CheckKeys(const Json& object, std::initializer_list<const char*> allowed,
               const std::string& where, const std::string& prefix) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (std::find_if(allowed.begin(), allowed.end(),
                         [&](const char* a) { return it.key() == a; }) == allowed.end()) {
            Fail(where, prefix + it.key(), "unknown field");
        }
    }
}

// Far more blend shapes than any mesh has; keeps the index clear of integer limits.
constexpr int kMaxBlendShape = 65535;

// An empty path means the root itself, which is also what a track without a "path" field gets.
// Callers must expect null when nothing lies at the path.
SceneObject* Resolve(SceneObject& root, const std::string& path) {
    return path.empty() ? &root : root.Find(path);
}

}  // namespace

// The order of reading matters: length comes before events because event times are checked against
// it, and a track's property before its keys because it decides what a key's value may be. A
// missing length or loop keeps the default of AnimationClip, and that default goes through the
// same length checks.
AnimationClip AnimationClip::FromJson(const Json& json, const std::string& where) {
    if (!json.is_object()) throw AnimDataError(where + ": expected an object");
    CheckKeys(json, {"length", "loop", "tracks", "events"}, where, "");
    AnimationClip clip;
    if (json.contains("length")) clip.length = Number(json["length"], where, "length");
    if (!(clip.length > 0.0f)) Fail(where, "length", "must be more than 0");
    if (json.contains("loop")) {
        if (!json["loop"].is_boolean()) Fail(where, "loop", "expected true or false");
        clip.loop = json["loop"].get<bool>();
    }
    if (json.contains("tracks")) {
        const Json& tracks = json["tracks"];
        if (!tracks.is_array()) Fail(where, "tracks", "expected a list");
        for (size_t i = 0; i < tracks.size(); ++i) {
            const std::string f = "tracks[" + std::to_string(i) + "]";
            const Json& t = tracks[i];
            if (!t.is_object()) Fail(where, f, "expected an object");
            CheckKeys(t, {"path", "property", "index", "keys"}, where, f + ".");
            ClipTrack track;
            if (t.contains("path")) {
                if (!t["path"].is_string()) Fail(where, f + ".path", "expected a string");
                track.path = t["path"].get<std::string>();
            }
            if (!t.contains("property")) Fail(where, f + ".property", "missing");
            track.property = PropertyOf(t["property"], where, f + ".property");
            if (t.contains("index")) {
                const Json& index = t["index"];
                // JSON integers may be held as signed or unsigned, so each form has its own upper
                // test. For example, -1 fails the first test, a signed 70000 the second and an
                // unsigned 70000 the third; only after all three is the cast to int sure to fit.
                if (!index.is_number_integer() || index.get<std::int64_t>() < 0 ||
                    (!index.is_number_unsigned() && index.get<std::int64_t>() > kMaxBlendShape) ||
                    (index.is_number_unsigned() && index.get<std::uint64_t>() > kMaxBlendShape))
                    Fail(where, f + ".index",
                         "expected a blend-shape index (0 to " + std::to_string(kMaxBlendShape) +
                             ")");
                track.blendShapeIndex = static_cast<int>(index.get<std::int64_t>());
            }
            if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty())
                Fail(where, f + ".keys", "expected a non-empty list of [time, value]");
            for (size_t k = 0; k < t["keys"].size(); ++k) {
                const std::string kf = f + ".keys[" + std::to_string(k) + "]";
                const Json& key = t["keys"][k];
                if (!key.is_array() || key.size() != 2) Fail(where, kf, "expected [time, value]");
                ClipKey ck{Number(key[0], where, kf), KeyValue(key[1], track.property, where, kf)};
                // Equal times are allowed and make a jump: with keys at 0, 1, 1 and 2 seconds, the
                // value blends towards the second key before 1 s and starts from the third at 1 s.
                if (!track.keys.empty() && ck.time < track.keys.back().time)
                    Fail(where, kf, "key times must not decrease");
                track.keys.push_back(ck);
                // Converted once at load so that sampling needs no trigonometry for Euler angles.
                // Entry i must belong to key i, so code that changes the keys must change this
                // list with them.
                if (track.property == ClipProperty::Rotation)
                    track.rotations.push_back(QuatFromEuler(ck.value));
            }
            clip.tracks.push_back(std::move(track));
        }
    }
    if (json.contains("events")) {
        const Json& events = json["events"];
        if (!events.is_array()) Fail(where, "events", "expected a list");
        for (size_t i = 0; i < events.size(); ++i) {
            const std::string f = "events[" + std::to_string(i) + "]";
            const Json& e = events[i];
            if (!e.is_object()) Fail(where, f, "expected an object");
            CheckKeys(e, {"time", "method", "arg"}, where, f + ".");
            ClipEvent ev;
            if (!e.contains("time")) Fail(where, f + ".time", "missing");
            ev.time = Number(e["time"], where, f + ".time");
            if (ev.time < 0.0f || ev.time > clip.length)
                Fail(where, f + ".time", "must lie within the clip (0 to length)");
            if (!e.contains("method") || !e["method"].is_string() ||
                e["method"].get<std::string>().empty())
                Fail(where, f + ".method", "expected a method name");
            ev.method = e["method"].get<std::string>();
            if (e.contains("arg")) ev.arg = EventArg(e["arg"], where, f + ".arg");
            clip.events.push_back(std::move(ev));
        }
        if (clip.loop && !clip.events.empty() && clip.length < kMinLoopingEventLength)
            Fail(where, "length",
                 "a looping clip with events must last at least " +
                     std::to_string(kMinLoopingEventLength).substr(0, 4) + " s");
        // The sort is stable so that events of equal time keep their order in the file: A at 0.5,
        // B at 0.2 and C at 0.5 become B, A, C.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }
    // A clip's time is divided by its length every frame (and a looping clip's taken modulo
    // it): a length of a denormal float overflows that to infinity at once.
    if (clip.length < kMinLength) Fail(where, "length", "a clip must last at least 0.001 s");
    return clip;
}

// The file name is used only in error messages; the text must already have been read.
AnimationClip AnimationClip::Parse(const std::string& text, const std::string& file) {
    ParsedJson parsed = ParseAssetJson(text);
    if (!parsed.problem.empty()) throw AnimDataError(file + ": " + parsed.problem);
    return FromJson(parsed.value, file);
}

// Needs at least one key. Times outside the keys hold the first or last value, and nothing is
// wrapped here, so a looping clip's time must be brought into range by the caller. With keys 0 at
// 0 s and 10 at 2 s, a time of 0.5 s gives u = 0.25 and the value 2.5.
Vec3 AnimationClip::Sample(const ClipTrack& track, float seconds) {
    const auto& keys = track.keys;
    // Written so that a time that is not a number reads the first key: compared with NaN, the
    // search below would run off the end of the keys.
    if (!(seconds > keys.front().time)) return keys.front().value;
    // Together with the test above, this leaves a time strictly between the first and last keys,
    // so the search finds a key that is neither the first nor the end, and both hi and hi - 1 can
    // be read.
    if (!(seconds < keys.back().time)) return keys.back().value;
    // Binary search: clips of a few dozen keys per track are sampled every frame.
    auto hi = std::upper_bound(keys.begin(), keys.end(), seconds,
                               [](float t, const ClipKey& k) { return t < k.time; });
    auto lo = hi - 1;
    if (track.property == ClipProperty::Active) return lo->value;  // a step, not a blend
    const float span = hi->time - lo->time;
    const float u = span > 0.0f ? (seconds - lo->time) / span : 1.0f;
    // Goes through the quaternions so that a caller wanting angles sees the same turn that
    // ApplyTrack applies; mixing the angles axis by axis would take another path.
    if (track.property == ClipProperty::Rotation)
        return EulerFromQuat(SampleRotation(track, seconds));
    return glm::mix(lo->value, hi->value, u);
}

Quat AnimationClip::SampleRotation(const ClipTrack& track, float seconds) {
    const auto& keys = track.keys;
    // A track whose rotations do not match its keys in number, such as one filled in by hand,
    // still works: its key angles are converted on each call.
    const bool made = track.rotations.size() == keys.size();
    const auto key = [&](size_t i) {
        return made ? track.rotations[i] : QuatFromEuler(keys[i].value);
    };
    if (!(seconds > keys.front().time)) return key(0);  // NaN too, as in Sample
    if (!(seconds < keys.back().time)) return key(keys.size() - 1);
    auto hi = std::upper_bound(keys.begin(), keys.end(), seconds,
                               [](float t, const ClipKey& k) { return t < k.time; });
    const auto i = static_cast<size_t>(hi - keys.begin()) - 1;
    const float span = hi->time - keys[i].time;
    const float u = span > 0.0f ? (seconds - keys[i].time) / span : 1.0f;
    // Slerp takes the shorter way round: from 0 to 270 degrees about one axis it turns 90 degrees
    // backwards. A clip that needs the long way must have keys in between.
    return glm::slerp(key(i), key(i + 1), u);
}

// Uses the clip's own cache, keyed by object address; a first call creates an empty entry, which
// the other overload then fills. Though const, this writes to the clip, so calls on one clip must
// not run at the same time on several threads.
const AnimationClip::ShapeTargets& AnimationClip::ShapeTargetsOf(SceneObject& object) const {
    return ShapeTargetsOf(object, shapeTargets_[&object]);
}

const AnimationClip::ShapeTargets& AnimationClip::ShapeTargetsOf(SceneObject& object,
                                                                 ShapeTargets& known) {
    // A new object at the address of a released one has a new life block: looked up afresh.
    // (Compared by ownership, without locking the weak pointer.)
    const std::shared_ptr<LifeBlock>& life = object.Life();
    // Neither pointer ordering before the other means that both share one owner, hence the same
    // object. A fresh entry counts as expired and is filled; a changed components version forces a
    // new list, as the old one may lack a component.
    if (!known.object.expired() && !known.object.owner_before(life) &&
        !life.owner_before(known.object) && known.version == object.ComponentsVersion())
        return known;
    known.object = object.Life();
    known.version = object.ComponentsVersion();
    known.targets.clear();
    for (const auto& c : object.Components()) {
        // Each raw pointer is stored beside its component's life block and may be used only after
        // that block has been checked. An object without such components keeps an empty list, so
        // it is not searched again until its version changes.
        if (auto* shapes = dynamic_cast<BlendShapeTarget*>(c.get()))
            known.targets.emplace_back(c->Life(), shapes);
    }
    return known;
}

void AnimationClip::Apply(SceneObject& root, float seconds, float weight) const {
    const float w = std::clamp(weight, 0.0f, 1.0f);
    for (const ClipTrack& track : tracks) {
        if (SceneObject* target = Resolve(root, track.path)) ApplyTrack(track, *target, seconds, w);
    }
}

namespace {
// A null object gives an empty Target, which marks a path that leads nowhere. Otherwise the weak
// life tells whether the raw block and object pointers may still be read.
ClipBinding::Target TargetOf(SceneObject* object) {
    if (!object) return {};
    return {object->Life(), object->Life().get(), object, {}};
}
}  // namespace

void AnimationClip::Apply(SceneObject& root, float seconds, float weight,
                          ClipBinding& binding) const {
    // Any difference here makes all paths be looked up again. A path that led nowhere is not
    // retried until then, so it relies on StructureVersion changing when a matching object
    // appears.
    if (binding.clip != this || binding.root != &root ||
        binding.structure != root.StructureVersion() || binding.targets.size() != tracks.size()) {
        binding.clip = this;
        binding.root = &root;
        binding.structure = root.StructureVersion();
        binding.targets.clear();
        binding.targets.reserve(tracks.size());
        for (const ClipTrack& track : tracks) {
            SceneObject* target = Resolve(root, track.path);
            // Pushed even when nothing was found, because targets[i] must stay the partner of
            // tracks[i].
            binding.targets.push_back(TargetOf(target));
        }
    }
    const float w = std::clamp(weight, 0.0f, 1.0f);
    for (size_t i = 0; i < tracks.size(); ++i) {
        ClipBinding::Target& kept = binding.targets[i];
        if (!kept.object) continue;  // nothing of that path below the root
        SceneObject* target = kept.object;
        // Expiry is tested first because the raw block pointer may dangle once its owner is gone.
        // Reading it without a lock is sound only while no other thread can release the object.
        const LifeBlock* life = kept.life.expired() ? nullptr : kept.block;
        if (!life || !life->object || life->destroyed) {
            // The target was destroyed: the path may now lead to another object of that name.
            target = Resolve(root, tracks[i].path);
            // If the path now leads nowhere, the empty Target stored here makes later calls skip
            // the track until the binding is rebuilt.
            kept = TargetOf(target);
            if (!target) continue;
        }
        ApplyTrack(tracks[i], *target, seconds, w, &kept.shapes);
    }
}

// Blends from the object's current value towards the sampled one, so the order of calls matters
// and partial weights add up: from 0 towards 10 at weight 0.25, one call gives 2.5 and a second
// 4.375. Without a shapes cache from a binding, the clip's own is used.
void AnimationClip::ApplyTrack(const ClipTrack& track, SceneObject& target, float seconds, float w,
                               ShapeTargets* shapes) const {
    if (track.property == ClipProperty::Rotation) {
        // Straight from the keys' quaternions: no Euler angles in between.
        const Quat q = SampleRotation(track, seconds);
        // At full weight the sampled rotation is set directly, so the result does not depend on
        // the present one.
        target.SetLocalRotation(w >= 1.0f ? q : glm::slerp(target.LocalRotation(), q, w));
        return;
    }
    const Vec3 v = Sample(track, seconds);
    switch (track.property) {
        case ClipProperty::Position:
            target.SetLocalPosition(glm::mix(target.LocalPosition(), v, w));
            break;
        case ClipProperty::Rotation:
            break;  // applied above
        case ClipProperty::Scale:
            target.SetLocalScale(glm::mix(target.LocalScale(), v, w));
            break;
        case ClipProperty::Active:
            // On and off cannot be blended, so the clip decides only from half weight upwards.
            // SetActive is called only for a real change.
            if (w >= 0.5f && target.ActiveSelf() != (v.x > 0.5f)) target.SetActive(v.x > 0.5f);
            break;
        case ClipProperty::BlendShape:
            for (const auto& [life, shape] :
                 (shapes ? ShapeTargetsOf(target, *shapes) : ShapeTargetsOf(target)).targets) {
                // The list may outlast a component, so its shape pointer is left alone unless the
                // life block still has its object and is not marked destroyed.
                const std::shared_ptr<LifeBlock> alive = life.lock();
                if (!alive || !alive->object || alive->destroyed) continue;
                const float now = shape->GetBlendShapeWeight(track.blendShapeIndex);
                // The same blend as for positions: a weight now at 20, sampled at 100 with w =
                // 0.25, becomes 40.
                shape->SetBlendShapeWeight(track.blendShapeIndex, now + (v.x - now) * w);
            }
            break;
    }
}

}  // namespace engine
