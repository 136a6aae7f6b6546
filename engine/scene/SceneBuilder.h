#pragma once
// SceneBuilder: one build of a scene or template file into an ObjectTree, collecting every
// problem on the way. Used by SceneLoader only.
//
// A build runs in three passes: the file is expanded into object descriptions (placed
// templates inlined with namespaced ids, overrides merged into their fields), the objects and
// components are made and their fields loaded, then references are bound once every object
// exists. Overrides are merged before anything is loaded, so a field is loaded exactly once
// with its final value; loading the template and then re-loading overridden fields was
// rejected because a reference bound later would overwrite the override.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Reflection.h"
#include "engine/scene/ParseCache.h"

namespace engine {

class AssetFolder;

class SceneBuilder {
public:
    // What the builds of one load share: each file is read and parsed once (or taken from the
    // loader's cache of parsed files), each path is checked once, and each template named by
    // an asset field is checked once (by building it).
    class Session {
    public:
        using Document = ParseCache::Document;
        // Without a cache the session parses each file itself, once.
        explicit Session(const AssetFolder& assets, ParseCache* cache = nullptr)
            : assets_(assets), cache_(cache ? *cache : ownCache_) {}
        const AssetFolder& Assets() const { return assets_; }
        const Document& Load(const std::string& path);
        // AssetFolder::ProblemWith, asked once per path and load.
        const std::string& ProblemWith(const std::string& path);
        // The path in the form that names one file however it was written, worked out once
        // per path and load.
        const std::string& Key(const std::string& path);
        // The first problem of the template at `path`; empty when it loads. A template that is
        // being checked further up counts as loading (its own check reports its problems).
        std::string CheckTemplate(const std::string& path);
        // Every file this session parsed, by normalised path.
        const std::map<std::string, std::shared_ptr<const Document>>& Documents() const {
            return documents_;
        }

    private:
        const AssetFolder& assets_;
        ParseCache ownCache_;
        ParseCache& cache_;
        std::map<std::string, std::shared_ptr<const Document>> documents_;
        struct PathInfo {
            std::optional<std::string> problem;
            std::optional<std::string> key;
        };
        std::unordered_map<std::string, PathInfo> paths_;  // by the path as written
        std::map<std::string, std::string> checked_;
        std::set<std::string> checking_;
    };

    explicit SceneBuilder(Session& session);
    ~SceneBuilder();
    SceneBuilder(const SceneBuilder&) = delete;
    SceneBuilder& operator=(const SceneBuilder&) = delete;

    // A template must have exactly one root object. Call once per builder.
    ObjectTree Build(const std::string& path, bool isTemplate);
    // Every problem found, in file order.
    std::vector<std::string> Problems() const;

private:
    class Context;

    // Maps the ids written in one file to ids of the whole build. Inside placement "m1" an id
    // "x" becomes "m1.x" and the template's root id becomes "m1" itself.
    struct Scope {
        std::string prefix;
        std::string rootLocal;
        std::string rootGlobal;
        std::string Global(const std::string& local) const {
            if (!rootLocal.empty() && local == rootLocal) return rootGlobal;
            return prefix + local;
        }
    };
    // Labels for messages ("file: object 'a' (id a): component 'T'"), made once per build and
    // shared by every field they describe and by every copy of a placement (`labels_` keeps
    // them), so descriptions copy without allocating.
    using Label = const std::string*;
    struct FieldEntry {
        std::string_view name;  // the key in the parsed file, which outlives the build
        const Json* value = nullptr;
        const Scope* scope = nullptr;  // where the value was written: references resolve there
        Label where;
    };
    struct ComponentDesc {
        const TypeInfo* type = nullptr;
        bool enabled = true;
        std::vector<FieldEntry> fields;
        Label where;
    };
    struct ObjectDesc {
        std::string globalId;
        std::string name;
        std::string tag = "Untagged";
        bool active = true;
        int parent = -1;
        Vec3 position{0.0f};
        Vec3 euler{0.0f};
        Vec3 scale{1.0f};
        std::vector<ComponentDesc> components;
        SceneObject* built = nullptr;
    };
    // What an object or a template placement sets on itself (or on the template's root).
    struct Attributes {
        std::optional<std::string> name;
        std::optional<std::string> tag;
        std::optional<bool> active;
        std::optional<int> parent;
        std::optional<Vec3> position;
        std::optional<Vec3> euler;
        std::optional<Vec3> scale;
    };
    struct PendingRef {
        Json desc;
        bool wantsComponent = false;
        std::string wantedType;
        std::function<bool(Object*)> bind;
        const Scope* scope = nullptr;
        // The field it was read for and where in that field's value: the message's place is
        // worked out only when there is something to report.
        const FieldEntry* field = nullptr;
        const Json* at = nullptr;
        size_t order = 0;
    };
    struct Problem {
        size_t order;
        std::string text;
    };

    int ExpandFile(const std::string& file, const Json& doc, Scope& scope, bool isTemplate);
    int ExpandEntry(const std::string& file, const std::string& at, const Json& entry, size_t index,
                    Scope& scope, bool isTemplateRoot, std::map<std::string, size_t>& localIds);
    int ExpandPlacement(const std::string& where, const Json& entry, const std::string& id,
                        const Scope& scope, const Attributes& attributes);
    void ApplyOverrides(const std::string& where, const std::string& templatePath,
                        const Json& overrides, const Scope& inner, const Scope& placing,
                        size_t firstObject);
    Attributes ReadAttributes(const Json& entry, const std::string& where, const Scope& scope);
    void ReadComponents(const Json& list, const std::string& where, const Scope& scope,
                        ObjectDesc& desc);
    static void Apply(const Attributes& attributes, ObjectDesc& desc);
    int AddDesc(const std::string& file, ObjectDesc desc);

    void BuildObjects(ObjectTree& tree, const std::string& path);
    void LoadField(Context& context, Component& component, const ComponentDesc& desc,
                   const FieldEntry& field, size_t order);
    // "file: object ...: component 'T': field 'f'", as messages about a field start.
    static std::string FieldWhere(const FieldEntry& field);
    // The same followed by where `at` lies inside the field's value ("element 2").
    static std::string ReferenceWhere(const PendingRef& ref);
    void BindReferences();
    void CheckBuiltFields();
    AssetRef ResolveAsset(const Json& desc);

    // A template's expansion as its first placement in this build made it, for the later
    // placements of the same template to copy instead of reading the file's objects again.
    // Kept only for expansions that reported nothing (whose copies would report nothing).
    struct Expansion {
        std::string prefix;  // the ids of the first placement: `global` itself or under `prefix`
        std::string global;
        // Root first, before the placement's own attributes; parents relative to the root,
        // field scopes pointing into `scopes`.
        std::vector<ObjectDesc> specs;
        std::vector<Scope> scopes;  // the first is the template's own
        size_t entries = 0;
        size_t depth = 0;  // templates nested inside, the template itself included
    };
    int CopyExpansion(const Expansion& cached, const std::string& global, const std::string& prefix,
                      Scope*& inner);
    void KeepExpansion(const std::string& key, const std::string& global, const std::string& prefix,
                       size_t first, size_t firstScope, size_t entries, size_t depth);
    // `id` of the first placement rewritten for another, or nullopt when it is neither.
    static std::optional<std::string> Rebased(const Expansion& cached, const std::string& id,
                                              const std::string& global, const std::string& prefix);

    bool UnderFailedPlacement(const std::string& globalId) const;
    void Report(std::string text) { Report(specs_.size(), std::move(text)); }
    void Report(size_t order, std::string text);

    Session& session_;
    std::deque<Scope> scopes_;        // a deque keeps scope addresses stable
    std::deque<std::string> labels_;  // and label addresses
    Label Keep(std::string label) { return &labels_.emplace_back(std::move(label)); }
    std::vector<ObjectDesc> specs_;
    std::unordered_map<std::string, size_t> ids_;  // build-wide id -> index in specs_
    std::vector<std::string> templateStack_;
    std::vector<std::string> failedPlacements_;  // their ids resolve to nothing, quietly
    std::vector<PendingRef> refs_;
    struct BuiltComponent {
        size_t order;
        Component* component;
        const ComponentDesc* desc;
    };
    std::vector<BuiltComponent> built_;  // every component made, for CheckBuiltFields
    std::map<std::string, std::unique_ptr<Expansion>> expansions_;  // by template path
    size_t reports_ = 0;  // Report calls, repeats included
    size_t deepest_ = 0;  // the template stack's greatest size so far
    std::vector<Problem> problems_;
    std::set<std::string> reported_;
    size_t entries_ = 0;
    bool tooMany_ = false;
};

}  // namespace engine
