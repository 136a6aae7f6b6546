/*
 * Turns the JSON text of a controller file into checked data whose cross-references are indices
 * instead of names. Parse reads parameters first, then clips, then the layers, because states and
 * conditions look up the earlier lists; within a layer the states come before the transitions that
 * name them. The first problem found throws an AnimDataError carrying the file and the place in
 * it, so a caller gets either complete data or none. State behaviours are kept as a type plus raw
 * JSON fields, and MakeBehaviour builds a fresh object from that description on each call.
 */
#include "engine/anim/ControllerData.h"

#include <cmath>
#include <map>

#include "engine/anim/AnimDataError.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/scene/AssetText.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Messages read like "x.controller: field 'layers[0].name': missing". It does not return, so
// callers use the value they have just checked without an else branch.
[[noreturn]] void Fail(const std::string& file, const std::string& field, const std::string& what) {
    throw AnimDataError(file + ": field '" + field + "': " + what);
}

// Behaviour fields in a controller file are plain values: references and assets have no
// scene to resolve against.
class PlainValues final : public LoadContext {
public:
    void DeferReference(const Json&, bool, std::string, std::function<bool(Object*)>) override {
        throw FieldError("references are not allowed in a controller file");
    }
    AssetRef ResolveAsset(const Json&) override {
        throw FieldError("assets are not allowed in a controller file");
    }
};

// Turns a misspelt optional key into an error; otherwise it would be passed over and the default
// would apply unnoticed. The prefix is the path of the enclosing object with its final dot, empty
// at the top level.
void CheckKeys(const Json& object, std::initializer_list<const char*> allowed,
               const std::string& file, const std::string& prefix) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (const char* a : allowed)
            known = known || it.key() == a;
        if (!known) Fail(file, prefix + it.key(), "unknown field");
    }
}

std::string String(const Json& o, const char* key, const std::string& file,
                   const std::string& field) {
    // The presence test has to come first: o is const, and the JSON library's const operator[]
    // must not be called with a key that is absent.
    if (!o.contains(key)) Fail(file, field, "missing");
    if (!o[key].is_string() || o[key].get<std::string>().empty())
        Fail(file, field, "expected a non-empty string");
    return o[key].get<std::string>();
}

float Number(const Json& v, const std::string& file, const std::string& field) {
    if (!v.is_number()) Fail(file, field, "expected a number");
    const double d = v.get<double>();
    // The limit lies just under the largest float (about 3.4e38), so the narrowing cast below
    // cannot overflow.
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38) Fail(file, field, "number out of range");
    return static_cast<float>(d);
}

// Parameters hold their values as floats: integers beyond 2^24 would change silently, and
// far beyond it their conversion back to int is undefined.
constexpr double kMaxIntParameter = 16777216.0;

float Integer(const Json& v, const std::string& file, const std::string& field) {
    if (!v.is_number()) Fail(file, field, "expected an integer");
    const double d = v.get<double>();
    // Judged by value, not by spelling: 3.0 passes as the integer 3, while 2.5 is refused.
    if (!std::isfinite(d) || d != std::floor(d)) Fail(file, field, "expected an integer");
    if (std::fabs(d) > kMaxIntParameter)
        Fail(file, field, "integer out of range (-16777216 to 16777216)");
    return static_cast<float>(d);
}

// Plays this many times faster or slower at most: beyond it a state's clip would pass through
// thousands of loops per frame.
constexpr float kMaxStateSpeed = 100.0f;

bool Bool(const Json& v, const std::string& file, const std::string& field) {
    if (!v.is_boolean()) Fail(file, field, "expected true or false");
    return v.get<bool>();
}

// Writes each JSON value into the field of the same name, looking from the given type up through
// its bases, so a field of the derived type wins over one of the same name in a base. A failure
// part way leaves the earlier fields written, which is why MakeBehaviour gives up the whole object
// then.
void LoadFields(const TypeInfo& type, Object& target, const Json& fields) {
    PlainValues ctx;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const FieldInfo* field = nullptr;
        for (const TypeInfo* t = &type; t && !field; t = t->base)
            field = t->FindField(it.key());
        if (!field) throw FieldError("field '" + it.key() + "': unknown field");
        try {
            field->codec->Load(FieldAddress(*field, target), it.value(), ctx);
        } catch (const FieldError& e) {
            // The codec's message does not have to know the key: it is added here, and Parse adds
            // the file, the behaviour's position and its type in front.
            throw FieldError("field '" + it.key() + "': " + e.what());
        }
    }
}

}  // namespace

// The caller owns the result. desc.type must have a factory, which Parse checks before it stores a
// description. Values that don't fit throw a FieldError, and the half-filled object is freed on
// the way out.
std::unique_ptr<Object> ControllerData::MakeBehaviour(const BehaviourDesc& desc) {
    std::unique_ptr<Object> made = desc.type->factory();
    LoadFields(*desc.type, *made, desc.fields);
    return made;
}

// The index returned is what states and conditions store, so the list must keep its order once
// they are read. While Parse is still filling the list, the search covers the parameters read so
// far, which is how duplicates are found.
int ControllerData::FindParameter(const std::string& name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// A layer index outside the list gives -1, the same answer as an unknown name, so callers need no
// range check of their own.
int ControllerData::FindState(int layer, const std::string& name) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const auto& states = layers[layer].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<const ControllerData> ControllerData::Parse(const std::string& text,
                                                            const std::string& file) {
    ParsedJson parsed = ParseAssetJson(text);
    if (!parsed.problem.empty()) throw AnimDataError(file + ": " + parsed.problem);
    // Being const, the tree can't gain members through operator[]; in return, optional keys are
    // tested with contains before they are read.
    const Json json = std::move(parsed.value);
    if (!json.is_object()) throw AnimDataError(file + ": expected an object at the top");
    CheckKeys(json, {"parameters", "clips", "layers"}, file, "");

    auto data = std::make_shared<ControllerData>();
    data->file = file;

    if (json.contains("parameters")) {
        const Json& ps = json["parameters"];
        if (!ps.is_array()) Fail(file, "parameters", "expected a list");
        for (size_t i = 0; i < ps.size(); ++i) {
            const std::string f = "parameters[" + std::to_string(i) + "]";
            if (!ps[i].is_object()) Fail(file, f, "expected an object");
            CheckKeys(ps[i], {"name", "type", "default"}, file, f + ".");
            AnimParameter p;
            p.name = String(ps[i], "name", file, f + ".name");
            if (data->FindParameter(p.name) >= 0)
                Fail(file, f + ".name", "duplicate parameter '" + p.name + "'");
            const std::string type = String(ps[i], "type", file, f + ".type");
            if (type == "trigger")
                p.type = ParameterType::Trigger;
            else if (type == "bool")
                p.type = ParameterType::Bool;
            else if (type == "int")
                p.type = ParameterType::Int;
            else if (type == "float")
                p.type = ParameterType::Float;
            else
                Fail(file, f + ".type", "unknown type '" + type + "' (trigger, bool, int, float)");
            // Every type ends up in one float: true becomes 1 and false 0. The checker follows the
            // type, so a default of 1 is refused for a bool and 0.5 for an int.
            if (ps[i].contains("default")) {
                const Json& d = ps[i]["default"];
                if (p.type == ParameterType::Bool || p.type == ParameterType::Trigger)
                    p.defaultValue = Bool(d, file, f + ".default") ? 1.0f : 0.0f;
                else if (p.type == ParameterType::Int)
                    p.defaultValue = Integer(d, file, f + ".default");
                else
                    p.defaultValue = Number(d, file, f + ".default");
            }
            data->parameters.push_back(std::move(p));
        }
    }

    // Maps a clip's name to its position in data->clips, which is what a state stores. The JSON
    // library iterates an object in key order, not file order: clips written as "Run", "Idle" get
    // the indices 1 and 0.
    std::map<std::string, int> clipIndex;
    if (json.contains("clips")) {
        const Json& cs = json["clips"];
        if (!cs.is_object()) Fail(file, "clips", "expected an object of named clips");
        for (auto it = cs.begin(); it != cs.end(); ++it) {
            // The second argument stands where a file name is expected, so that an error inside an
            // embedded clip can name both the controller file and the clip.
            AnimationClip clip =
                AnimationClip::FromJson(it.value(), file + ": clip '" + it.key() + "'");
            clip.name = it.key();
            clipIndex[it.key()] = static_cast<int>(data->clips.size());
            data->clips.push_back(std::move(clip));
        }
    }

    if (!json.contains("layers") || !json["layers"].is_array() || json["layers"].empty())
        Fail(file, "layers", "expected a non-empty list of layers");
    const Json& ls = json["layers"];
    for (size_t li = 0; li < ls.size(); ++li) {
        const std::string lf = "layers[" + std::to_string(li) + "]";
        const Json& l = ls[li];
        if (!l.is_object()) Fail(file, lf, "expected an object");
        CheckKeys(l, {"name", "weight", "defaultState", "states", "transitions"}, file, lf + ".");
        AnimLayer layer;
        layer.name = l.contains("name") ? String(l, "name", file, lf + ".name") : "Base Layer";
        if (l.contains("weight")) layer.weight = Number(l["weight"], file, lf + ".weight");
        if (!l.contains("states") || !l["states"].is_array() || l["states"].empty())
            Fail(file, lf + ".states", "expected a non-empty list of states");
        for (size_t si = 0; si < l["states"].size(); ++si) {
            const std::string sf = lf + ".states[" + std::to_string(si) + "]";
            const Json& s = l["states"][si];
            if (!s.is_object()) Fail(file, sf, "expected an object");
            CheckKeys(s, {"name", "clip", "speed", "speedParameter", "behaviours"}, file, sf + ".");
            AnimState state;
            state.name = String(s, "name", file, sf + ".name");
            // Transitions use "any" as a source and "exit" as a target. A state with such a name
            // could not be told apart from them.
            if (state.name == "any" || state.name == "exit")
                Fail(file, sf + ".name", "'" + state.name + "' is reserved for transitions");
            // Names must differ within one layer only; two layers may each have an "Idle", since
            // lookups are made per layer.
            for (const AnimState& other : layer.states)
                if (other.name == state.name)
                    Fail(file, sf + ".name", "duplicate state '" + state.name + "'");
            // An explicit null means the same as leaving the key out: the state has no clip
            // assigned here.
            if (s.contains("clip") && !s["clip"].is_null()) {
                const std::string clip = String(s, "clip", file, sf + ".clip");
                auto found = clipIndex.find(clip);
                if (found == clipIndex.end())
                    Fail(file, sf + ".clip", "no clip named '" + clip + "'");
                state.clip = found->second;
            }
            if (s.contains("speed")) {
                state.speed = Number(s["speed"], file, sf + ".speed");
                // The sign is free, so a negative speed is accepted, and exactly 100 or -100 still
                // passes.
                if (std::fabs(state.speed) > kMaxStateSpeed)
                    Fail(file, sf + ".speed", "must lie within -100 to 100");
            }
            if (s.contains("speedParameter")) {
                const std::string p = String(s, "speedParameter", file, sf + ".speedParameter");
                state.speedParameter = data->FindParameter(p);
                // The index is tested before it is used: for an unknown name it is -1, and the
                // short circuit keeps that from indexing the list.
                if (state.speedParameter < 0 ||
                    data->parameters[state.speedParameter].type != ParameterType::Float)
                    Fail(file, sf + ".speedParameter", "no float parameter named '" + p + "'");
            }
            if (s.contains("behaviours")) {
                const Json& bs = s["behaviours"];
                if (!bs.is_array()) Fail(file, sf + ".behaviours", "expected a list");
                for (size_t bi = 0; bi < bs.size(); ++bi) {
                    const std::string bf = sf + ".behaviours[" + std::to_string(bi) + "]";
                    if (!bs[bi].is_object()) Fail(file, bf, "expected an object");
                    CheckKeys(bs[bi], {"type", "fields"}, file, bf + ".");
                    const std::string type = String(bs[bi], "type", file, bf + ".type");
                    const TypeInfo* info = TypeRegistry::Get().Find(type);
                    // The factory test is needed as well as the kind, because MakeBehaviour calls
                    // the factory without looking.
                    if (!info || info->kind != TypeKind::StateBehaviour || !info->factory)
                        Fail(file, bf + ".type", "'" + type + "' is not a state behaviour type");
                    // Left-out fields become an empty object, so the behaviour keeps the values
                    // its factory gave it.
                    BehaviourDesc desc{info, bs[bi].value("fields", Json::object())};
                    if (!desc.fields.is_object()) Fail(file, bf + ".fields", "expected an object");
                    try {
                        // The object made is dropped at once. The trial makes a bad value fail
                        // while the file is being read, with its place named, instead of later
                        // when a behaviour is made from the stored description.
                        MakeBehaviour(desc);  // proves the field values fit
                    } catch (const FieldError& e) {
                        throw AnimDataError(file + ": " + bf + " '" + type + "': " + e.what());
                    }
                    state.behaviours.push_back(std::move(desc));
                }
            }
            layer.states.push_back(std::move(state));
        }
        // Returns -2 for an unknown name because -1 already stands for "any" and "exit" in a
        // transition. It is used after the layer's states are all read, so a transition or the
        // default may name any of them regardless of order.
        const auto stateIndex = [&](const std::string& name) {
            for (size_t i = 0; i < layer.states.size(); ++i)
                if (layer.states[i].name == name) return static_cast<int>(i);
            return -2;
        };
        if (l.contains("defaultState")) {
            const std::string d = String(l, "defaultState", file, lf + ".defaultState");
            layer.defaultState = stateIndex(d);
            if (layer.defaultState < 0)
                Fail(file, lf + ".defaultState", "no state named '" + d + "'");
        }
        std::vector<AnimTransition> fromAny, fromStates;
        if (l.contains("transitions")) {
            const Json& ts = l["transitions"];
            if (!ts.is_array()) Fail(file, lf + ".transitions", "expected a list");
            for (size_t ti = 0; ti < ts.size(); ++ti) {
                const std::string tf = lf + ".transitions[" + std::to_string(ti) + "]";
                const Json& t = ts[ti];
                if (!t.is_object()) Fail(file, tf, "expected an object");
                CheckKeys(t,
                          {"from", "to", "conditions", "hasExitTime", "exitTime", "duration",
                           "offset", "canTransitionToSelf"},
                          file, tf + ".");
                AnimTransition tr;
                const std::string from = String(t, "from", file, tf + ".from");
                const std::string to = String(t, "to", file, tf + ".to");
                // Only the source may be "any" and only the target "exit". The other way round,
                // the word goes to stateIndex, finds no state because both names are reserved, and
                // fails as -2.
                tr.from = from == "any" ? -1 : stateIndex(from);
                if (tr.from == -2) Fail(file, tf + ".from", "no state named '" + from + "'");
                tr.to = to == "exit" ? -1 : stateIndex(to);
                if (tr.to == -2) Fail(file, tf + ".to", "no state named '" + to + "'");
                if (t.contains("hasExitTime"))
                    tr.hasExitTime = Bool(t["hasExitTime"], file, tf + ".hasExitTime");
                if (t.contains("exitTime"))
                    tr.exitTime = Number(t["exitTime"], file, tf + ".exitTime");
                if (t.contains("duration"))
                    tr.duration = Number(t["duration"], file, tf + ".duration");
                if (tr.duration < 0.0f) Fail(file, tf + ".duration", "must not be negative");
                if (t.contains("offset")) tr.offset = Number(t["offset"], file, tf + ".offset");
                if (t.contains("canTransitionToSelf"))
                    tr.canTransitionToSelf =
                        Bool(t["canTransitionToSelf"], file, tf + ".canTransitionToSelf");
                if (t.contains("conditions")) {
                    const Json& cs = t["conditions"];
                    if (!cs.is_array()) Fail(file, tf + ".conditions", "expected a list");
                    for (size_t ci = 0; ci < cs.size(); ++ci) {
                        const std::string cf = tf + ".conditions[" + std::to_string(ci) + "]";
                        const Json& c = cs[ci];
                        if (!c.is_object()) Fail(file, cf, "expected an object");
                        CheckKeys(c, {"parameter", "mode", "value"}, file, cf + ".");
                        TransitionCondition cond;
                        const std::string p = String(c, "parameter", file, cf + ".parameter");
                        cond.parameter = data->FindParameter(p);
                        if (cond.parameter < 0)
                            Fail(file, cf + ".parameter", "no parameter named '" + p + "'");
                        const ParameterType pt = data->parameters[cond.parameter].type;
                        // The default mode "if" fits triggers and bools only, so a condition on an
                        // int or float has to spell out its mode.
                        const std::string mode =
                            c.contains("mode") ? String(c, "mode", file, cf + ".mode") : "if";
                        const bool logical =
                            pt == ParameterType::Trigger || pt == ParameterType::Bool;
                        // What fits: a trigger takes "if"; a bool "if" and "ifNot"; an int
                        // "greater", "less", "equals" and "notEqual"; a float just "greater" and
                        // "less". Any other pair, such as "equals" on a float, falls through to
                        // the error.
                        if (mode == "if" && logical)
                            cond.mode = ConditionMode::If;
                        else if (mode == "ifNot" && pt == ParameterType::Bool)
                            cond.mode = ConditionMode::IfNot;
                        else if (mode == "greater" && !logical)
                            cond.mode = ConditionMode::Greater;
                        else if (mode == "less" && !logical)
                            cond.mode = ConditionMode::Less;
                        else if (mode == "equals" && pt == ParameterType::Int)
                            cond.mode = ConditionMode::Equals;
                        else if (mode == "notEqual" && pt == ParameterType::Int)
                            cond.mode = ConditionMode::NotEqual;
                        else
                            Fail(file, cf + ".mode",
                                 "mode '" + mode + "' does not fit parameter '" + p + "'");
                        if (!logical) {
                            if (!c.contains("value")) Fail(file, cf + ".value", "missing");
                            // Equality compares whole numbers; an int compared by size may
                            // sit between two (greater than 0.5) but not beyond their range.
                            const bool equality = cond.mode == ConditionMode::Equals ||
                                                  cond.mode == ConditionMode::NotEqual;
                            cond.threshold = equality ? Integer(c["value"], file, cf + ".value")
                                                      : Number(c["value"], file, cf + ".value");
                            // Number lets through far larger values than an int parameter can
                            // hold, so "greater" and "less" need this second test: 20000000 is
                            // refused for an int but accepted for a float.
                            if (pt == ParameterType::Int &&
                                std::fabs(cond.threshold) > kMaxIntParameter)
                                Fail(file, cf + ".value",
                                     "integer out of range (-16777216 to 16777216)");
                        }
                        tr.conditions.push_back(cond);
                    }
                }
                // With neither, nothing in the data would say when the transition is to happen.
                if (!tr.hasExitTime && tr.conditions.empty())
                    Fail(file, tf, "a transition needs conditions or an exit time");
                (tr.from == -1 ? fromAny : fromStates).push_back(std::move(tr));
            }
        }
        // Transitions from any state are placed ahead of those from a single state, and each group
        // keeps its file order. Written as A to B, any to C, B to A, the list becomes any to C, A
        // to B, B to A.
        layer.transitions = std::move(fromAny);
        for (auto& t : fromStates)
            layer.transitions.push_back(std::move(t));
        data->layers.push_back(std::move(layer));
    }
    // Handed out as const: the stored indices point into these lists, and AnimationSystem shares
    // one result between runtimes, so it must not change from here on.
    return data;
}

}  // namespace engine
