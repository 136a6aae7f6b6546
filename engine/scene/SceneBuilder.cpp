/*
 * Turns a parsed scene or template into a tree of live objects and gathers the problems found on
 * the way, so that one load can report many. Build first expands the file and the templates it
 * places into flat descriptions in specs_, then creates objects and components from them, then
 * binds references, and last runs the field checks. These passes share specs_, ids_ and scopes_,
 * and hold pointers into them and into the session's JSON documents, so those must outlive the
 * passes. A Session remembers documents, path checks and template checks across builders.
 */
#include "engine/scene/SceneBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/TransformLimits.h"
#include "engine/scene/AssetFolder.h"
#include "engine/scene/AssetText.h"
#include "engine/scene/SceneError.h"

namespace engine {

namespace {

// A transform within the room the world may use (engine/core/TransformLimits.h).
std::string TransformRangeProblem(const std::string& key, const Vec3& value) {
    // Any key other than "position" and "scale" gets the limit in degrees, so callers must pass
    // one of the three transform keys. The first axis out of range decides the message, which
    // starts like "position[1]: " for y.
    const float limit = key == "position" ? kMaxPosition : key == "scale" ? kMaxScale : kMaxDegrees;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(value[i]) <= limit) continue;
        FieldRange range;
        range.min = -static_cast<double>(limit);
        range.max = static_cast<double>(limit);
        return key + "[" + std::to_string(i) + "]: " + range.Problem(value[i]);
    }
    return {};
}

// Templates placed inside templates multiply; past this many object entries a file is refused
// instead of exhausting memory.
constexpr size_t kMaxEntries = 100000;
// Templates inside templates (and templates named by asset fields of templates) recurse; real
// files nest a handful of levels, and the cap keeps hostile chains from exhausting the stack.
constexpr size_t kMaxTemplateDepth = 32;

// Works on the text of the path alone, so "props/./Lamp" and "props/Lamp" become one key, while a
// symbolic link and its target keep separate keys.
std::string Normalized(const std::string& path) {
    return std::filesystem::path(path).lexically_normal().generic_string();
}

std::string Kind(const Json& v) {
    return codecs::JsonKind(v);
}

std::string Ordinal(size_t index) {
    // Messages count from one: index 2 is shown as "#3".
    return "#" + std::to_string(index + 1);
}

// Returns the problem, or an empty string on success. On failure `out` may already hold the
// elements before the bad one, so the caller must drop it.
std::string ReadVec3(const Json& v, Vec3& out) {
    if (!v.is_array() || v.size() != 3) return "expected a list of 3 numbers, got " + Kind(v);
    for (size_t i = 0; i < 3; ++i) {
        if (!v[i].is_number()) {
            return "expected a list of 3 numbers, got " + Kind(v[i]) + " at element " +
                   std::to_string(i);
        }
        const double d = v[i].get<double>();
        // Tested as a double before the cast, since converting a value outside float range is
        // undefined behavior. For example 1e39 is refused here, as the largest float is about
        // 3.4e38.
        if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) {
            return "number out of range at element " + std::to_string(i);
        }
        out[static_cast<int>(i)] = static_cast<float>(d);
    }
    return {};
}

// Numbers past float range would overflow the float they are read into; no field holds one.
bool HasHugeNumber(const Json& v) {
    // Integers need no test: a 64-bit one stays below 1.9e19, far inside float range, and the
    // parser turns longer integers into floating-point numbers. The recursion below is bounded
    // because parsed files nest at most kMaxJsonDepth levels.
    if (v.is_number_float()) {
        return std::abs(v.get<double>()) > std::numeric_limits<float>::max();
    }
    if (v.is_array() || v.is_object()) {
        for (const Json& e : v) {
            if (HasHugeNumber(e)) return true;
        }
    }
    return false;
}

// Where `target` sits inside `root`, in the words the field codecs use ("element 2: target").
bool PathTo(const Json& root, const Json* target, std::string& path) {
    // Nodes are compared by address, so `target` must point into this very tree and not at an
    // equal copy. The path is put together on the way back up and must be empty at the start: for
    // [a, {"target": x}] the match on x leaves it empty, the object makes it "target", and the
    // list makes it "element 1: target".
    if (&root == target) return true;
    if (root.is_array()) {
        for (size_t i = 0; i < root.size(); ++i) {
            if (PathTo(root[i], target, path)) {
                path = "element " + std::to_string(i) + (path.empty() ? "" : ": " + path);
                return true;
            }
        }
    } else if (root.is_object()) {
        for (auto it = root.begin(); it != root.end(); ++it) {
            if (PathTo(it.value(), target, path)) {
                path = it.key() + (path.empty() ? "" : ": " + path);
                return true;
            }
        }
    }
    return false;
}

std::string FieldNames(const TypeInfo& type) {
    std::string names;
    type.ForEachField([&](const FieldInfo& f) { names += (names.empty() ? "" : ", ") + f.name; });
    if (names.empty()) return " (it has no fields)";
    return " (it has: " + Printable(names, 200) + ")";
}

// `bind` both tests and stores: it returns false when the candidate does not fit the field, and
// callers then try the next candidate or report. A null candidate counts as one that does not fit.
bool Bind(const std::function<bool(Object*)>& bind, Object* candidate) {
    return candidate && bind(candidate);
}

}  // namespace

// ---- session ------------------------------------------------------------------------------

const SceneBuilder::Session::Document& SceneBuilder::Session::Load(const std::string& path) {
    // Documents are held for the life of the session, including those with a problem. One load
    // therefore sees a single version of a file even if it is edited meanwhile, and the JSON
    // pointers kept by the builders stay valid.
    const std::string& key = Key(path);
    if (auto it = documents_.find(key); it != documents_.end()) return *it->second;
    std::shared_ptr<const Document> doc = cache_.Load(assets_, path);
    return *documents_.emplace(key, std::move(doc)).first->second;
}

const std::string& SceneBuilder::Session::ProblemWith(const std::string& path) {
    PathInfo& info = paths_[path];
    // The problem is optional because an empty string is a real answer here, meaning the file is
    // fine. Testing for emptiness instead would check good files again on every call.
    if (!info.problem) info.problem = assets_.ProblemWith(path);
    return *info.problem;
}

const std::string& SceneBuilder::Session::Key(const std::string& path) {
    PathInfo& info = paths_[path];
    if (!info.key) info.key = Normalized(path);
    return *info.key;
}

// Finds out whether a file loads as a template by building it in full, and returns its first
// problem or an empty string. An asset field inside that template leads back here through
// ResolveAsset, so this function recurses across builders that share the session.
std::string SceneBuilder::Session::CheckTemplate(const std::string& path) {
    const std::string key = Key(path);
    if (auto it = checked_.find(key); it != checked_.end()) return it->second;
    // A template being checked further up is reported by that check. Past the depth cap the
    // template stays unchecked here; it is checked in full whenever it is loaded itself.
    if (checking_.count(key) || checking_.size() >= kMaxTemplateDepth) return {};
    // Must be entered before the build, which may come back to the same file through an asset
    // field; the entry is what ends such a loop.
    checking_.insert(key);
    std::string first;
    {
        SceneBuilder builder(*this);
        // A real build is needed because field loading, reference binding and the components' own
        // checks work on live objects. Component factories therefore run here too, for objects
        // that are thrown away at the end of the block.
        ObjectTree discarded = builder.Build(path, true);
        const std::vector<std::string> problems = builder.Problems();
        if (!problems.empty()) first = problems.front();
    }
    checking_.erase(key);
    checked_[key] = first;
    return first;
}

// ---- load context -------------------------------------------------------------------------

class SceneBuilder::Context final : public LoadContext {
public:
    explicit Context(SceneBuilder& builder) : builder_(builder) {}

    // Must be called before each codec runs: DeferReference reads the scope through field_, which
    // is null until then. `order` is the index of the object in specs_ and later places the
    // problem among the others.
    void Begin(const FieldEntry* field, size_t order) {
        field_ = field;
        order_ = order;
    }

    void DeferReference(const Json& desc, bool wantsComponent, std::string wantedType,
                        std::function<bool(Object*)> bind) override {
        // The reference may name an object that comes later in the file and is not built yet, so
        // the binding is kept until BindReferences. The address of `desc` is kept as well, because
        // ReferenceWhere uses it to find the place inside the field's value.
        builder_.refs_.push_back(PendingRef{desc, wantsComponent, std::move(wantedType),
                                            std::move(bind), field_->scope, field_, &desc, order_});
    }

    AssetRef ResolveAsset(const Json& desc) override { return builder_.ResolveAsset(desc); }

private:
    SceneBuilder& builder_;
    const FieldEntry* field_ = nullptr;
    size_t order_ = 0;
};

// ---- builder ------------------------------------------------------------------------------

SceneBuilder::SceneBuilder(Session& session) : session_(session) {}
SceneBuilder::~SceneBuilder() = default;

// Nothing gathered by an earlier call is cleared here, so use a new builder for each file.
// Problems do not stop the later passes, which lets one load report mistakes from all of them; the
// exceptions are an unusable document and too many entries, which return an empty tree.
ObjectTree SceneBuilder::Build(const std::string& path, bool isTemplate) {
    ObjectTree tree;
    const Session::Document& doc = session_.Load(path);
    if (!doc.problem.empty()) {
        Report(0, Printable(path) + ": " + doc.problem);
        return tree;
    }
    // This reference, and the scope pointers in field entries, are used while nested placements
    // add more scopes. scopes_ must therefore be a container whose elements do not move when it
    // grows at the end.
    Scope& scope = scopes_.emplace_back();
    // The file being built is the first on the stack, so a template that places itself is caught
    // at its first placement.
    templateStack_.push_back(session_.Key(path));
    ExpandFile(path, doc.json, scope, isTemplate);
    templateStack_.pop_back();
    if (tooMany_) return tree;
    BuildObjects(tree, path);
    BindReferences();
    // Runs after binding so that the components' checks see their references already set.
    CheckBuiltFields();
    return tree;
}

std::vector<std::string> SceneBuilder::Problems() const {
    std::vector<Problem> sorted = problems_;
    // The passes report at different times, so sorting by object index brings the list back to
    // file order. The sort is stable: two problems of the same object stay in the order they were
    // reported.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Problem& a, const Problem& b) { return a.order < b.order; });
    std::vector<std::string> out;
    out.reserve(sorted.size());
    for (auto& p : sorted)
        out.push_back(std::move(p.text));
    return out;
}

void SceneBuilder::Report(size_t order, std::string text) {
    // Counted before the duplicate test on purpose. ExpandPlacement compares this counter before
    // and after reading a template to learn whether it had problems, and a problem whose text is
    // already known must count there too.
    ++reports_;
    // A template placed many times would repeat its own problems once per placement.
    if (!reported_.insert(text).second) return;
    problems_.push_back(Problem{order, std::move(text)});
}

// Tells whether an id belongs to a template placement that could not be expanded. Callers then
// stay silent about the unknown id, since the cause has been reported. With "lamp" failed, "lamp"
// and "lamp.bulb" match, but "lamp2" does not because the next character is not a dot.
bool SceneBuilder::UnderFailedPlacement(const std::string& globalId) const {
    for (const std::string& failed : failedPlacements_) {
        if (globalId == failed) return true;
        if (globalId.size() > failed.size() && globalId.compare(0, failed.size(), failed) == 0 &&
            globalId[failed.size()] == '.') {
            return true;
        }
    }
    return false;
}

// ---- pass 1: expand the file into object descriptions ---------------------------------------

int SceneBuilder::ExpandFile(const std::string& file, const Json& doc, Scope& scope,
                             bool isTemplate) {
    const std::string at = Printable(file) + ": ";
    // The result of this function is the index in specs_ of the first object, or -1 when there is
    // none to use. ExpandPlacement treats -1 as a failed placement, while Build ignores it.
    if (!doc.is_object()) {
        Report(at + "expected an object {\"objects\": [...]}, got " + Kind(doc));
        return -1;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() != "objects") Report(at + "unknown top-level key " + Quoted(it.key()));
    }
    const auto objects = doc.find("objects");
    if (objects == doc.end()) {
        Report(at + "missing \"objects\"");
        return -1;
    }
    if (!objects->is_array()) {
        Report(at + "\"objects\" must be a list, got " + Kind(*objects));
        return -1;
    }

    std::map<std::string, size_t> localIds;
    std::vector<std::string> roots;
    int root = -1;
    for (size_t i = 0; i < objects->size() && !tooMany_; ++i) {
        const Json& entry = (*objects)[i];
        const int index = ExpandEntry(file, at, entry, i, scope, isTemplate && i == 0, localIds);
        // A parent has to be defined earlier in the file, so the single root of a valid template
        // can be no other object than the first.
        if (i == 0) root = index;
        // Roots are counted from the raw entries, so an object with other mistakes still counts
        // and does not cause a second, misleading message about the number of roots.
        if (entry.is_object() && !entry.contains("parent")) {
            const auto id = entry.find("id");
            roots.push_back(id != entry.end() && id->is_string() ? Printable(id->get<std::string>())
                                                                 : Ordinal(i));
        }
    }
    if (isTemplate && roots.size() != 1 && !tooMany_) {
        std::string list;
        for (const auto& r : roots)
            list += (list.empty() ? "" : ", ") + r;
        Report(at + "a template has exactly one root object (without \"parent\"), found " +
               std::to_string(roots.size()) + (list.empty() ? "" : ": " + list));
        return -1;
    }
    return root;
}

// `at` is the file's name as messages show it, followed by ": ".
int SceneBuilder::ExpandEntry(const std::string& file, const std::string& at, const Json& entry,
                              size_t index, Scope& scope, bool isTemplateRoot,
                              std::map<std::string, size_t>& localIds) {
    // Placements count as well as the objects they bring in. Placing a template of 1000 objects
    // 100 times costs 100 * 1001 = 100100 entries, which is over the limit, so expansion stops at
    // entry 100001.
    if (++entries_ > kMaxEntries) {
        Report(at + "more than " + std::to_string(kMaxEntries) +
               " objects (templates placed inside each other too often?)");
        tooMany_ = true;
        return -1;
    }
    if (!entry.is_object()) {
        Report(at + "object " + Ordinal(index) + ": expected an object, got " + Kind(entry));
        return -1;
    }

    std::optional<std::string> name;
    // A name or id of the wrong type is just ignored at this point, as the label is needed first
    // to report it. The id is checked below and the name in ReadAttributes.
    if (auto it = entry.find("name"); it != entry.end() && it->is_string()) name = *it;
    const auto idIt = entry.find("id");
    std::string id;
    if (idIt != entry.end() && idIt->is_string()) id = *idIt;
    std::string label;
    if (!id.empty()) {
        label = "object " + Quoted(name.value_or(id)) + " (id " + Printable(id) + ")";
    } else if (name) {
        label = "object " + Quoted(*name) + " (" + Ordinal(index) + ")";
    } else {
        label = "object " + Ordinal(index);
    }
    const std::string where = at + label;

    // An object with a refused id is still described, with an empty global id, so that its other
    // mistakes are reported in the same load; no reference can find it. A placement with a refused
    // id is not expanded, because the ids of its inner objects are built from it.
    bool idOk = false;
    if (idIt == entry.end()) {
        Report(where + ": missing \"id\"");
    } else if (!idIt->is_string()) {
        Report(where + ": \"id\" must be a string, got " + Kind(*idIt));
    } else if (id.empty()) {
        Report(where + ": \"id\" is empty");
    } else if (id.find_first_of("./") != std::string::npos) {
        // '.' separates the ids of placed templates and '/' the component in a reference.
        Report(where + ": id " + Quoted(id) + " must not contain '.' or '/'");
    } else if (auto [first, fresh] = localIds.emplace(id, index); !fresh) {
        // The first object keeps the id, so references to it go on resolving to that one and do
        // not fail as well.
        Report(where + ": duplicate id " + Quoted(id) + " (first used by object " +
               Ordinal(first->second) + ")");
    } else {
        idOk = true;
    }
    // ExpandPlacement has already set rootGlobal for a placed template, so that its root can go by
    // the id of the placement. It is still empty only when the template is the file being built,
    // and the root then goes by its own id.
    if (isTemplateRoot && idOk) {
        scope.rootLocal = id;
        if (scope.rootGlobal.empty()) scope.rootGlobal = id;
    }

    const bool placement = entry.contains("template");
    static const std::set<std::string> kObjectKeys{"id",     "name",      "tag",       "active",
                                                   "parent", "transform", "components"};
    static const std::set<std::string> kPlacementKeys{
        "id", "template", "name", "tag", "active", "parent", "transform", "overrides"};
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        if ((placement ? kPlacementKeys : kObjectKeys).count(it.key())) continue;
        std::string hint;
        if (placement && it.key() == "components") {
            hint = " (a template placement changes components through \"overrides\")";
        }
        Report(where + ": unknown key " + Quoted(it.key()) + hint);
    }

    // Read before a placement is expanded, so "parent" is looked up among the objects that come
    // before it and cannot name something inside the template being placed.
    const Attributes attributes = ReadAttributes(entry, where, scope);
    if (placement) return idOk ? ExpandPlacement(where, entry, id, scope, attributes) : -1;

    ObjectDesc desc;
    desc.globalId = idOk ? scope.Global(id) : std::string();
    // The id serves as the name unless the entry has a "name", which Apply then puts in its place.
    desc.name = id;
    Apply(attributes, desc);
    if (auto it = entry.find("components"); it != entry.end()) {
        ReadComponents(*it, where, scope, desc);
    }
    return AddDesc(file, std::move(desc));
}

SceneBuilder::Attributes SceneBuilder::ReadAttributes(const Json& entry, const std::string& where,
                                                      const Scope& scope) {
    // Fields are optional so that Apply changes just what the entry sets. A placement that gives
    // only a position keeps the name, tag and scale of the template. A value that is refused is
    // reported and left unset.
    Attributes a;
    if (auto it = entry.find("name"); it != entry.end()) {
        if (it->is_string()) {
            a.name = *it;
        } else {
            Report(where + ": \"name\" must be a string, got " + Kind(*it));
        }
    }
    if (auto it = entry.find("tag"); it != entry.end()) {
        if (it->is_string()) {
            a.tag = *it;
        } else {
            Report(where + ": \"tag\" must be a string, got " + Kind(*it));
        }
    }
    if (auto it = entry.find("active"); it != entry.end()) {
        if (it->is_boolean()) {
            a.active = it->get<bool>();
        } else {
            Report(where + ": \"active\" must be true or false, got " + Kind(*it));
        }
    }
    if (auto it = entry.find("parent"); it != entry.end()) {
        if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
            Report(where + ": \"parent\" must be an id, got " + Kind(*it));
        } else {
            const std::string& parent = it->get_ref<const std::string&>();
            const std::string global = scope.Global(parent);
            // ids_ holds only the objects described so far, which is what enforces "defined
            // earlier". It also keeps a parent's index below that of its child, and BuildObjects
            // depends on this to find the parent already built.
            if (auto found = ids_.find(global); found != ids_.end()) {
                a.parent = static_cast<int>(found->second);
            } else if (!UnderFailedPlacement(global)) {
                Report(where + ": parent " + Quoted(parent) +
                       " is not an id defined earlier in the file");
            }
        }
    }
    if (auto it = entry.find("transform"); it != entry.end()) {
        if (!it->is_object()) {
            Report(where + ": \"transform\" must be an object, got " + Kind(*it));
        } else {
            for (auto t = it->begin(); t != it->end(); ++t) {
                std::optional<Vec3>* slot = t.key() == "position"   ? &a.position
                                            : t.key() == "rotation" ? &a.euler
                                            : t.key() == "scale"    ? &a.scale
                                                                    : nullptr;
                // The pointer is null for an unknown key and must not be written through below.
                if (!slot) {
                    Report(where + ": transform: unknown key " + Quoted(t.key()) +
                           " (use position, rotation, scale)");
                    continue;
                }
                Vec3 value(0.0f);
                if (std::string problem = ReadVec3(t.value(), value); !problem.empty()) {
                    Report(where + ": transform: " + t.key() + ": " + problem);
                } else if (problem = TransformRangeProblem(t.key(), value); !problem.empty()) {
                    Report(where + ": transform: " + problem);
                } else {
                    *slot = value;
                }
            }
        }
    }
    return a;
}

void SceneBuilder::Apply(const Attributes& a, ObjectDesc& desc) {
    if (a.name) desc.name = *a.name;
    if (a.tag) desc.tag = *a.tag;
    if (a.active) desc.active = *a.active;
    if (a.parent) desc.parent = *a.parent;
    if (a.position) desc.position = *a.position;
    if (a.euler) desc.euler = *a.euler;
    if (a.scale) desc.scale = *a.scale;
}

// A component without a usable type is reported and left out, and the rest of the list is still
// read. Mistakes in "enabled" or "fields" keep the component, so its remaining parts are checked
// too.
void SceneBuilder::ReadComponents(const Json& list, const std::string& where, const Scope& scope,
                                  ObjectDesc& desc) {
    if (!list.is_array()) {
        Report(where + ": \"components\" must be a list, got " + Kind(list));
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& c = list[i];
        const std::string at = where + ": component " + Ordinal(i);
        if (!c.is_object()) {
            Report(at + ": expected an object, got " + Kind(c));
            continue;
        }
        const auto typeIt = c.find("type");
        if (typeIt == c.end()) {
            Report(at + ": missing \"type\"");
            continue;
        }
        if (!typeIt->is_string()) {
            Report(at + ": \"type\" must be a type name, got " + Kind(*typeIt));
            continue;
        }
        const std::string& typeName = typeIt->get_ref<const std::string&>();
        const TypeInfo* type = TypeRegistry::Get().Find(typeName);
        if (!type) {
            Report(where + ": unknown component type " + Quoted(typeName));
            continue;
        }
        if (type->kind != TypeKind::Component) {
            Report(where + ": " + Quoted(typeName) + " is not a component type");
            continue;
        }
        if (!type->factory) {
            Report(where + ": component type " + Quoted(typeName) +
                   " cannot be created (it is abstract)");
            continue;
        }
        ComponentDesc component;
        component.type = type;
        // One stored label is shared by the component and its field entries. It is read again in
        // the later passes, long after `where` is gone, so it has to live as long as the builder.
        component.where = Keep(where + ": component " + Quoted(typeName));
        const std::string& label = *component.where;
        for (auto it = c.begin(); it != c.end(); ++it) {
            if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields") {
                Report(label + ": unknown key " + Quoted(it.key()));
            }
        }
        if (auto it = c.find("enabled"); it != c.end()) {
            if (it->is_boolean()) {
                component.enabled = it->get<bool>();
            } else {
                Report(label + ": \"enabled\" must be true or false, got " + Kind(*it));
            }
        }
        if (auto it = c.find("fields"); it != c.end()) {
            if (!it->is_object()) {
                Report(label + ": \"fields\" must be an object, got " + Kind(*it));
            } else {
                component.fields.reserve(it->size());
                for (auto f = it->begin(); f != it->end(); ++f) {
                    // The entry points at the value inside the session's document and at the scope
                    // of this file. The value is read in pass 2, and ids in it are looked up
                    // through that scope in pass 3.
                    component.fields.push_back(
                        FieldEntry{f.key(), &f.value(), &scope, component.where});
                }
            }
        }
        desc.components.push_back(std::move(component));
    }
}

int SceneBuilder::AddDesc(const std::string& file, ObjectDesc desc) {
    // The position in specs_ identifies the object from here on: ids_, parents and problem order
    // all use it, so entries must not be removed or reordered.
    const int index = static_cast<int>(specs_.size());
    if (!desc.globalId.empty()) {
        // On a repeated id the earlier object keeps its place in ids_. The later one is still
        // added, so that indices and further checks carry on as usual.
        if (!ids_.emplace(desc.globalId, specs_.size()).second) {
            Report(Printable(file) + ": id " + Quoted(desc.globalId) + " is used twice");
        }
    }
    specs_.push_back(std::move(desc));
    return index;
}

int SceneBuilder::ExpandPlacement(const std::string& where, const Json& entry,
                                  const std::string& id, const Scope& scope,
                                  const Attributes& attributes) {
    const std::string global = scope.Global(id);
    // Inner ids are written behind this prefix: placing "lamp" in a scope with the prefix "room."
    // gives "room.lamp.", and an inner "bulb" becomes "room.lamp.bulb".
    const std::string prefix = scope.prefix + id + ".";
    // Both names are recorded because the global id of the placement can differ from the prefix
    // its inner objects would have had. UnderFailedPlacement then recognizes references to either.
    auto fail = [&] {
        failedPlacements_.push_back(global);
        failedPlacements_.push_back(prefix.substr(0, prefix.size() - 1));
        return -1;
    };
    const Json& pathJson = entry.at("template");
    if (!pathJson.is_string()) {
        Report(where + ": \"template\" must be a path, got " + Kind(pathJson));
        return fail();
    }
    const std::string& path = pathJson.get_ref<const std::string&>();
    if (const std::string& problem = session_.ProblemWith(path); !problem.empty()) {
        Report(where + ": template " + Quoted(path) + ": " + problem);
        return fail();
    }
    const std::string& key = session_.Key(path);
    // The stack holds the files being expanded right now, so placing a template twice side by side
    // is fine. With the stack at scene, A, B and B placing A, the message shows "A -> B -> A".
    if (auto it = std::find(templateStack_.begin(), templateStack_.end(), key);
        it != templateStack_.end()) {
        std::string chain;
        for (; it != templateStack_.end(); ++it)
            chain += Printable(*it) + " -> ";
        Report(where + ": template " + Quoted(path) + " includes itself: " + chain +
               Printable(key));
        return fail();
    }
    // The stack includes the file being built, so that file plus 32 nested templates is still
    // accepted, and the placement that would open one more is refused.
    if (templateStack_.size() > kMaxTemplateDepth) {
        Report(where + ": template " + Quoted(path) + ": templates nested deeper than " +
               std::to_string(kMaxTemplateDepth) + " levels");
        return fail();
    }
    const Session::Document& doc = session_.Load(path);
    if (!doc.problem.empty()) {
        // Names the template file and not the placing object. The text is then the same for every
        // placement of a broken template, and Report keeps it once.
        Report(Printable(path) + ": " + doc.problem);
        return fail();
    }

    // Objects of this placement get indices from here on, which is how ApplyOverrides tells them
    // from objects that were there before.
    const size_t first = specs_.size();
    Scope* inner = nullptr;
    int root = -1;
    const auto cached = expansions_.find(key);
    // A copy that is not possible gives -1 and leaves the builder's state as it was, so the file
    // can be read below as if no expansion had been kept.
    if (cached != expansions_.end()) root = CopyExpansion(*cached->second, global, prefix, inner);
    if (root < 0) {
        const size_t firstScope = scopes_.size();
        inner = &scopes_.emplace_back();
        inner->prefix = prefix;
        inner->rootGlobal = global;
        const size_t reportsBefore = reports_, entriesBefore = entries_;
        const size_t deepestBefore = deepest_;
        templateStack_.push_back(key);
        deepest_ = templateStack_.size();
        root = ExpandFile(path, doc.json, *inner, true);
        templateStack_.pop_back();
        const size_t depth = deepest_ - templateStack_.size();
        deepest_ = std::max(deepest_, deepestBefore);
        if (root < 0) return fail();
        // Kept just when reading it raised no problem, as a copy would not raise that problem
        // again. The root must also be the first description added, because CopyExpansion returns
        // the first copied object as the root.
        if (cached == expansions_.end() && reports_ == reportsBefore &&
            static_cast<size_t>(root) == first) {
            KeepExpansion(key, global, prefix, first, firstScope, entries_ - entriesBefore, depth);
        }
    }
    // Attributes and overrides are applied after the expansion was kept, so the kept one is the
    // plain template and the changes of one placement do not leak into the next.
    Apply(attributes, specs_[static_cast<size_t>(root)]);
    if (auto it = entry.find("overrides"); it != entry.end()) {
        ApplyOverrides(where, path, *it, *inner, scope, first);
    }
    return root;
}

std::optional<std::string> SceneBuilder::Rebased(const Expansion& cached, const std::string& id,
                                                 const std::string& global,
                                                 const std::string& prefix) {
    // Moves an id from the kept placement to a new one. With "a" and "a." kept and "b" and "b."
    // wanted, "a" becomes "b" and "a.bulb" becomes "b.bulb". An id of neither form gives no
    // result, and the caller then reads the file again.
    if (id == cached.global) return global;
    if (id.compare(0, cached.prefix.size(), cached.prefix) == 0)
        return prefix + id.substr(cached.prefix.size());
    return std::nullopt;
}

// Repeats a template that was already expanded in this build without walking its JSON again. The
// checks come first and the shared lists are changed after them, so returning -1 leaves nothing
// half done. On success `inner` points at the scope of the copied template itself, which
// ApplyOverrides needs.
int SceneBuilder::CopyExpansion(const Expansion& cached, const std::string& global,
                                const std::string& prefix, Scope*& inner) {
    // Where a copy could differ from reading the file again, the file is read again: past the
    // limits (which then report), or with an id already taken.
    if (entries_ + cached.entries > kMaxEntries ||
        templateStack_.size() + cached.depth > kMaxTemplateDepth) {
        return -1;
    }
    std::vector<std::string> ids(cached.specs.size());
    for (size_t i = 0; i < cached.specs.size(); ++i) {
        const std::string& old = cached.specs[i].globalId;
        if (old.empty()) continue;
        std::optional<std::string> id = Rebased(cached, old, global, prefix);
        // Reading the file again is left to find and report the clash of ids, with the object it
        // concerns.
        if (!id || ids_.count(*id)) return -1;
        ids[i] = std::move(*id);
    }
    std::vector<Scope> scopes = cached.scopes;
    for (Scope& s : scopes) {
        std::optional<std::string> p = Rebased(cached, s.prefix, global, prefix);
        std::optional<std::string> g =
            s.rootGlobal.empty() ? std::string() : Rebased(cached, s.rootGlobal, global, prefix);
        if (!p || !g) return -1;
        s.prefix = std::move(*p);
        s.rootGlobal = std::move(*g);
    }
    const size_t firstScope = scopes_.size();
    for (Scope& s : scopes)
        scopes_.push_back(std::move(s));
    // The scope of the template itself was added before those of the templates nested in it, so it
    // is the first of the copied range.
    inner = &scopes_[firstScope];
    const size_t first = specs_.size();
    for (size_t i = 0; i < cached.specs.size(); ++i) {
        ObjectDesc object = cached.specs[i];
        object.globalId = std::move(ids[i]);
        // Parents inside the copy are kept relative to its root.
        if (object.parent >= 0) object.parent += static_cast<int>(first);
        // The copied entries still point into the scopes of the kept expansion. The distance from
        // the start of that list gives the same place in the new range: with firstScope 10, an
        // entry of the kept scope 2 is pointed at scopes_[12]. This requires that each kept
        // pointer lies in that list, which KeepExpansion ensures.
        for (ComponentDesc& c : object.components) {
            for (FieldEntry& f : c.fields)
                f.scope =
                    &scopes_[firstScope + static_cast<size_t>(f.scope - cached.scopes.data())];
        }
        // The ids were found free above, before anything was added.
        if (!object.globalId.empty()) ids_.emplace(object.globalId, specs_.size());
        specs_.push_back(std::move(object));
    }
    // The placement entry itself was counted by ExpandEntry, so this adds just the contents, as a
    // fresh read would.
    entries_ += cached.entries;
    return static_cast<int>(first);
}

// Keeps the expansion of the template just placed (specs from `first`, scopes from
// `firstScope`) when every reference in it stays inside it; otherwise nothing is kept.
void SceneBuilder::KeepExpansion(const std::string& key, const std::string& global,
                                 const std::string& prefix, size_t first, size_t firstScope,
                                 size_t entries, size_t depth) {
    auto made = std::make_unique<Expansion>();
    made->prefix = prefix;
    made->global = global;
    made->entries = entries;
    made->depth = depth;
    made->scopes.assign(scopes_.begin() + static_cast<std::ptrdiff_t>(firstScope), scopes_.end());
    made->specs.assign(specs_.begin() + static_cast<std::ptrdiff_t>(first), specs_.end());
    for (ObjectDesc& object : made->specs) {
        if (object.parent >= 0) {
            // A parent outside the template would tie the kept expansion to this one placement, so
            // it is given up.
            if (static_cast<size_t>(object.parent) < first) return;
            // Indices become relative to the first object: with `first` at 40, parent 42 is kept
            // as 2, and a copy starting at 75 turns it into 77.
            object.parent -= static_cast<int>(first);
        }
        for (ComponentDesc& c : object.components) {
            for (FieldEntry& f : c.fields) {
                size_t k = firstScope;
                while (k < scopes_.size() && &scopes_[k] != f.scope)
                    ++k;
                if (k == scopes_.size()) return;
                // The pointer must lead into the kept list and not into scopes_, since
                // CopyExpansion subtracts the start of the kept list from it. It stays valid when
                // the expansion is stored, because only the owning pointer moves.
                f.scope = &made->scopes[k - firstScope];
            }
        }
    }
    expansions_.emplace(key, std::move(made));
}

// Changes field values of components inside the template just placed. A bad override is reported
// and skipped, and the others still apply.
void SceneBuilder::ApplyOverrides(const std::string& where, const std::string& templatePath,
                                  const Json& overrides, const Scope& inner, const Scope& placing,
                                  size_t firstObject) {
    if (!overrides.is_object()) {
        Report(where + ": \"overrides\" must be an object {\"innerId/ComponentType\": {fields}}" +
               ", got " + Kind(overrides));
        return;
    }
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        const std::string& key = it.key();
        const Label label = Keep(where + ": override " + Quoted(key));
        const std::string& at = *label;
        const size_t slash = key.find('/');
        // Accepts exactly one slash with text on both sides: "bulb/Light" passes, while "bulb",
        // "/Light", "bulb/" and "a/b/c" are refused.
        if (slash == std::string::npos || slash == 0 || slash + 1 == key.size() ||
            key.find('/', slash + 1) != std::string::npos) {
            Report(at + ": expected \"innerId/ComponentType\"");
            continue;
        }
        const std::string innerId = key.substr(0, slash);
        const std::string typeName = key.substr(slash + 1);
        const std::string global = inner.Global(innerId);
        const auto found = ids_.find(global);
        // An id that resolves to an object described before this placement is treated as unknown,
        // so an override cannot reach outside its template.
        if (found == ids_.end() || found->second < firstObject) {
            if (!UnderFailedPlacement(global)) {
                Report(at + ": template " + Quoted(templatePath) + " has no object with id " +
                       Quoted(innerId));
            }
            continue;
        }
        const TypeInfo* type = TypeRegistry::Get().Find(typeName);
        if (!type || type->kind != TypeKind::Component) {
            Report(at + ": unknown component type " + Quoted(typeName));
            continue;
        }
        ObjectDesc& target = specs_[found->second];
        ComponentDesc* component = nullptr;
        for (ComponentDesc& c : target.components) {
            // The first match in list order is taken, so with two matching components on one
            // object the second cannot be overridden.
            if (c.type && c.type->IsA(*type)) {
                component = &c;
                break;
            }
        }
        if (!component) {
            Report(at + ": object " + Quoted(target.name) + " (id " + Printable(innerId) +
                   ") has no component " + Quoted(typeName));
            continue;
        }
        const Json& fields = it.value();
        if (!fields.is_object()) {
            Report(at + ": expected an object of fields, got " + Kind(fields));
            continue;
        }
        for (auto f = fields.begin(); f != fields.end(); ++f) {
            // The key was resolved with the scope of the template, but references in the value use
            // the placing scope, so an override can point at objects of the file that contains it.
            // The label comes along, so later problems name the override.
            FieldEntry entry{f.key(), &f.value(), &placing, label};
            auto same = std::find_if(component->fields.begin(), component->fields.end(),
                                     [&](const FieldEntry& e) { return e.name == f.key(); });
            // An override replaces the whole value of a field and does not merge lists or objects
            // into it. Replacing the entry also means the field is loaded once, with the new value
            // alone.
            if (same != component->fields.end()) {
                *same = std::move(entry);
            } else {
                component->fields.push_back(std::move(entry));
            }
        }
    }
}

// ---- pass 2: objects, components and field values -----------------------------------------

void SceneBuilder::BuildObjects(ObjectTree& tree, const std::string& path) {
    Context context(*this);
    for (size_t i = 0; i < specs_.size(); ++i) {
        ObjectDesc& desc = specs_[i];
        // The parent has a lower index, so it was built earlier in this loop. An index of -1 means
        // the object has no parent.
        SceneObject* parent =
            desc.parent >= 0 ? specs_[static_cast<size_t>(desc.parent)].built : nullptr;
        SceneObject* object = tree.Add(desc.name, parent);
        desc.built = object;
        object->SetTag(desc.tag);
        object->SetActive(desc.active);
        object->SetLocalPosition(desc.position);
        object->SetLocalEuler(desc.euler);
        object->SetLocalScale(desc.scale);
        // Each transform is within its limits, but nested under scaled parents the place in the
        // world is their product: it gets the same room as a transform of its own.
        const Vec3 world = object->Position();
        const Vec3 worldScale = object->LossyScale();
        for (int axis = 0; axis < 3; ++axis) {
            const bool placed = std::fabs(world[axis]) <= kMaxPosition;  // false for NaN
            const bool scaled = std::fabs(worldScale[axis]) <= kMaxScale;
            if (placed && scaled) continue;
            char text[200];
            // The limits are written out in these texts, apart from the constants compared above,
            // so a change to those constants needs a change here. When both place and scale are
            // out of range, the place is reported.
            std::snprintf(text, sizeof text,
                          placed ? "its scale in the world (after its parents) is %g on %c, "
                                   "beyond -10000 to 10000"
                                 : "its place in the world (after its parents) is %g on %c, "
                                   "beyond -100000 to 100000",
                          static_cast<double>(placed ? worldScale[axis] : world[axis]),
                          "xyz"[axis]);
            Report(i, Printable(path) + ": object " + Quoted(desc.name) + ": transform: " + text);
            // One axis is enough for the message; the object is reported once here however many
            // axes are out of range.
            break;
        }
        for (const ComponentDesc& c : desc.components) {
            Component* component = nullptr;
            try {
                std::unique_ptr<Object> made = c.type->factory();
                auto* raw = dynamic_cast<Component*>(made.get());
                if (!raw) {
                    Report(i, *c.where + ": the registered factory makes no component");
                    continue;
                }
                // Ownership passes from the Object pointer to the Component pointer made in the
                // next statement. Released only after the cast has worked, so an object of the
                // wrong type is still destroyed by `made`.
                made.release();
                component = object->AttachComponent(std::unique_ptr<Component>(raw), c.type);
            } catch (const std::exception& e) {
                Report(i, *c.where + ": cannot be created: " + Printable(e.what()));
                continue;
            }
            if (!c.enabled) component->SetEnabled(false);
            for (const FieldEntry& f : c.fields)
                LoadField(context, *component, c, f, i);
            // Keeps the address of the component description, and pending references keep
            // addresses of its field entries. From this pass on, specs_ and the lists inside it
            // must not grow or be rearranged.
            built_.push_back(BuiltComponent{i, component, &c});
        }
    }
}

std::string SceneBuilder::FieldWhere(const FieldEntry& field) {
    return *field.where + ": field " + Quoted(field.name);
}

std::string SceneBuilder::ReferenceWhere(const PendingRef& ref) {
    std::string where = FieldWhere(*ref.field);
    std::string path;
    // The path is added only for a reference nested in the field's value. When the value is itself
    // the reference the path is empty, and the field name says enough.
    if (PathTo(*ref.field->value, ref.at, path) && !path.empty()) where += ": " + path;
    return where;
}

void SceneBuilder::LoadField(Context& context, Component& component, const ComponentDesc& desc,
                             const FieldEntry& entry, size_t order) {
    const FieldInfo* field = desc.type->FindField(entry.name);
    if (!field) {
        Report(order, FieldWhere(entry) + ": " + Quoted(desc.type->name) + " has no such field" +
                          FieldNames(*desc.type));
        return;
    }
    // Checked before the codec sees the value, and at any depth in it, so one number that is too
    // large refuses the whole field.
    if (HasHugeNumber(*entry.value)) {
        Report(order, FieldWhere(entry) + ": number out of range");
        return;
    }
    context.Begin(&entry, order);
    try {
        // Codecs and ResolveAsset signal a bad value by throwing. The exception ends here as a
        // problem with the field's name in front, and the remaining fields are still loaded.
        field->codec->Load(FieldAddress(*field, component), *entry.value, context);
    } catch (const std::exception& e) {
        Report(order, FieldWhere(entry) + ": " + Printable(e.what(), 300));
    }
}

AssetRef SceneBuilder::ResolveAsset(const Json& desc) {
    // Called by codecs through the load context, with problems thrown and not reported, since
    // LoadField knows the field's name. The test for an object in the loop condition skips the
    // loop for other kinds, which then fail below because find gives end() for them.
    for (auto it = desc.begin(); desc.is_object() && it != desc.end(); ++it) {
        if (it.key() != "asset") {
            throw FieldError("unexpected key " + Quoted(it.key()) + " in an asset reference");
        }
    }
    const auto pathIt = desc.find("asset");
    if (pathIt == desc.end() || !pathIt->is_string()) {
        throw FieldError("\"asset\" must be a path, got " +
                         (pathIt == desc.end() ? Kind(desc) : Kind(*pathIt)));
    }
    const std::string& path = pathIt->get_ref<const std::string&>();
    if (const std::string& problem = session_.ProblemWith(path); !problem.empty()) {
        throw FieldError("asset " + Quoted(path) + ": " + problem);
    }
    // The asset is built once as a trial, so a broken template shows up when the scene is loaded
    // and not when it is first used. The session remembers the answer for further fields that name
    // the same file.
    if (std::string problem = session_.CheckTemplate(path); !problem.empty()) {
        throw FieldError("asset " + Quoted(path) + " does not load as a template: " + problem);
    }
    return AssetRef{path};
}

// ---- pass 4: the components' own checks ---------------------------------------------------

void SceneBuilder::CheckBuiltFields() {
    for (const BuiltComponent& b : built_) {
        std::vector<FieldProblem> problems;
        // The declared ranges first, then the component's own checks.
        for (RangeProblem& p : CheckFieldRanges(*b.desc->type, *b.component))
            problems.push_back({std::move(p.field), std::move(p.problem)});
        try {
            for (FieldProblem& p : b.component->CheckFields())
                problems.push_back(std::move(p));
        } catch (const std::exception& e) {
            Report(b.order, *b.desc->where + ": cannot be checked: " + Printable(e.what()));
            continue;
        }
        for (const FieldProblem& p : problems) {
            // Name the file that set the value: an override names the placing scene.
            const std::string* where = b.desc->where;
            // A problem may name one element, as in "points[2]", while entries carry the plain
            // field name "points". Without a bracket the whole name is used. If no entry set the
            // field, its default is at fault and the component's own label stays.
            const std::string name = p.field.substr(0, p.field.find('['));
            for (const FieldEntry& f : b.desc->fields) {
                if (f.name == name) where = f.where;
            }
            Report(b.order,
                   *where + ": field " + Quoted(p.field) + ": " + Printable(p.problem, 300));
        }
    }
}

// ---- pass 3: references -------------------------------------------------------------------

void SceneBuilder::BindReferences() {
    for (const PendingRef& r : refs_) {
        const auto report = [&](const std::string& problem) {
            Report(r.order, ReferenceWhere(r) + ": " + problem);
        };
        bool shapeOk = true;
        // Unexpected keys are all reported before the reference is given up, so a misspelled key
        // next to a valid "ref" is not silently accepted.
        for (auto it = r.desc.begin(); r.desc.is_object() && it != r.desc.end(); ++it) {
            if (it.key() != "ref") {
                report("unexpected key " + Quoted(it.key()) + " in a reference");
                shapeOk = false;
            }
        }
        const auto refIt = r.desc.find("ref");
        if (refIt == r.desc.end()) continue;
        if (!refIt->is_string()) {
            report("\"ref\" must be \"id\" or \"id/ComponentType\", got " + Kind(*refIt));
            continue;
        }
        if (!shapeOk) continue;
        const std::string& text = refIt->get_ref<const std::string&>();
        const size_t slash = text.find('/');
        // "door/Hinge" splits into "door" and "Hinge"; with no slash the whole text is the id and
        // the type stays empty. The type is also empty for "door/", so the test below looks at the
        // slash as well.
        const std::string id = text.substr(0, slash);
        const std::string typeName = slash == std::string::npos ? "" : text.substr(slash + 1);
        if (id.empty() || (slash != std::string::npos &&
                           (typeName.empty() || typeName.find('/') != std::string::npos))) {
            report("reference " + Quoted(text) + " must be \"id\" or \"id/ComponentType\"");
            continue;
        }
        // The scope comes from the entry that set the field. The same text "door" can therefore
        // mean a different object in each placement of a template, and an override looks it up in
        // the placing file.
        const std::string global = r.scope->Global(id);
        const auto found = ids_.find(global);
        if (found == ids_.end()) {
            if (!UnderFailedPlacement(global)) report("reference to unknown id " + Quoted(id));
            continue;
        }
        const ObjectDesc& target = specs_[found->second];
        SceneObject* object = target.built;
        if (!object) continue;
        // Only messages need these.
        const auto targetLabel = [&] {
            return "object " + Quoted(target.name) + " (id " + Printable(id) + ")";
        };
        const auto wanted = [&] {
            return r.wantedType.empty() ? std::string() : " (a " + r.wantedType + ")";
        };

        // Without a type name, the field decides what the id means: the object itself, or the
        // first of its components that the field accepts.
        if (typeName.empty()) {
            if (!r.wantsComponent) {
                if (!Bind(r.bind, object)) report(targetLabel() + " does not fit this field");
                continue;
            }
            bool bound = false;
            for (const auto& c : object->Components()) {
                if ((bound = Bind(r.bind, c.get()))) break;
            }
            if (!bound) report(targetLabel() + " has no component that fits this field" + wanted());
            continue;
        }
        const TypeInfo* type = TypeRegistry::Get().Find(typeName);
        if (!type || type->kind != TypeKind::Component) {
            report("unknown component type " + Quoted(typeName) + " in reference " + Quoted(text));
            continue;
        }
        // Tested after the type lookup, so a misspelled type is reported as unknown even on a
        // field that takes an object.
        if (!r.wantsComponent) {
            report("this field takes an object, {\"ref\": \"" + Printable(id) +
                   "\"}, not a component");
            continue;
        }
        bool ofType = false;
        bool bound = false;
        for (const auto& c : object->Components()) {
            // The cast is used as a test of type, and the component is still passed to the binding
            // as it is. Several may match, so the loop goes on until one is accepted; `ofType`
            // then separates "has no such component" from "has one that does not fit".
            if (!type->cast || !type->cast(c.get())) continue;
            ofType = true;
            if ((bound = Bind(r.bind, c.get()))) break;
        }
        if (!ofType) {
            report(targetLabel() + " has no component " + Quoted(typeName));
        } else if (!bound) {
            report("component " + Quoted(typeName) + " of " + targetLabel() +
                   " does not fit this field" + wanted());
        }
    }
}

}  // namespace engine
