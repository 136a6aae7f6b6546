#pragma once
// The reflection registry: for every component (and state-behaviour and record) type, its name,
// factory, scene-set fields and methods callable by name. The scene loader, templates, cloning,
// designer-wired events, clip events, buttons and CallLater all go through it.
//
// Types are registered explicitly at start-up (RegisterEngineTypes and the framework's and
// game's lists) rather than by static initialisers, which a static library would drop.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

using Json = nlohmann::json;
class SceneObject;
class Component;

// The class name of a C++ type without namespaces (for types nobody registered).
std::string DemangledName(const std::type_info& type);

// A field value that does not fit its field; the loader adds file, object and field.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct EnumInfo {
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    std::vector<std::pair<std::string, int>> values;

    const std::string* NameOf(int value) const;
    std::optional<int> ValueOf(std::string_view name) const;
    bool Has(int value) const { return NameOf(value) != nullptr; }
};

// What a field codec needs from the scene loader while reading a value.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // A {"ref": "id"} or {"ref": "id/Type"} value. `bind` is called once every object of the
    // file exists, with each candidate (the object, or its components in order) until it
    // accepts one; a reference nothing accepts is an error.
    virtual void DeferReference(const Json& desc, bool wantsComponent, std::string wantedType,
                                std::function<bool(Object*)> bind) = 0;
    // A {"asset": "path"} value, checked to exist inside the assets folder.
    virtual AssetRef ResolveAsset(const Json& desc) = 0;
};

// What a field codec needs while copying a cloned subtree.
class CopyContext {
public:
    virtual ~CopyContext() = default;
    // The copy of `original` when it lies inside the copied subtree, else `original` itself.
    virtual Object* Remap(Object* original) = 0;
};

class FieldCodec {
public:
    virtual ~FieldCodec() = default;
    virtual std::string TypeName() const = 0;
    virtual void Load(void* dst, const Json& value, LoadContext& ctx) const = 0;
    virtual void Copy(void* dst, const void* src, CopyContext& ctx) const = 0;
    // The value as a short line of text, for debug views ("3.5", "(1, 0, 2)", "Runner").
    virtual std::string Show(const void* src) const;
};

// The values a numeric field may hold, declared at registration (TypeBuilder::Range and its
// kin) where a value outside them would misbehave at run time: a negative duration, a speed of
// zero, an index past its list, an offset that overflows a count. The scene loader checks the
// component's values once every field of the file is set, so `maskrun validate` refuses them
// too, with one message form ("must lie within 0 to 60, got 100").
struct FieldRange {
    std::optional<double> min;
    std::optional<double> max;
    bool minExclusive = false;  // the value must lie above `min`, not at it
    // The value (each element of a list) indexes this list field of the same object; -1 means
    // none when `noneAllowed`.
    std::string indexInto;
    bool noneAllowed = false;

    bool Declared() const { return min || max || !indexInto.empty(); }
    // Why `value` does not fit, or empty. `listSize` is the size of the `indexInto` list.
    std::string Problem(double value, size_t listSize = 0) const;
};

// A numeric view of a field's value: its numbers in order (one for a number, each element for a
// list of numbers, each component for a vector), for the range check.
using FieldNumbers = std::function<std::vector<double>(const void*)>;

struct FieldInfo {
    std::string name;
    const FieldCodec* codec = nullptr;
    // The member's address. For component and state-behaviour types the argument is the
    // object as an Object* (see FieldAddress); for records it is the record itself.
    std::function<void*(void*)> address;
    FieldRange range;
    FieldNumbers numbers;  // null for fields that are not numbers
    // The element count of a list field, for the index checks of other fields; null otherwise.
    std::function<size_t(const void*)> listSize;
};

// A field whose value lies outside its declared range, named as the loader names fields
// ("randomIndex[2]" for an element of a list).
struct RangeProblem {
    std::string field;
    std::string problem;
};

class Object;
inline void* FieldAddress(const FieldInfo& field, Object& object) {
    return field.address(static_cast<void*>(&object));
}

struct MethodInfo {
    std::string name;
    // Returns false when the argument does not fit a typed parameter.
    std::function<bool(Object&, const Arg&)> invoke;
};

enum class TypeKind { Component, StateBehaviour, Record };

struct TypeInfo {
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    TypeKind kind = TypeKind::Component;
    std::function<std::unique_ptr<Object>()> factory;  // null for records
    std::function<void*(Object*)> cast;                // Object* -> T* as void*
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    const TypeInfo* base = nullptr;
    // Objects holding a component of a type with a higher priority are created first when a
    // scene loads (the scene's game loop must exist before anything else is numbered).
    int creationPriority = 0;

    const FieldInfo* FindField(std::string_view fieldName) const;
    const MethodInfo* FindMethod(std::string_view methodName) const;
    // Base fields first, then this type's own.
    void ForEachField(const std::function<void(const FieldInfo&)>& fn) const;
    bool IsA(const TypeInfo& other) const;
};

template <class T>
class TypeBuilder;

class TypeRegistry {
public:
    // The process-wide registry of types: code metadata, filled once at start-up.
    static TypeRegistry& Get();

    template <class T>
    TypeBuilder<T> Register(std::string name);

    template <class E>
    void RegisterEnum(std::string name, std::vector<std::pair<std::string, int>> values) {
        EnumInfo info{std::move(name), std::type_index(typeid(E)), std::move(values)};
        enums_[info.type] = std::move(info);
    }

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    template <class T>
    const TypeInfo* Find() const {
        return Find(std::type_index(typeid(T)));
    }
    const EnumInfo* FindEnum(std::type_index type) const;
    std::vector<const TypeInfo*> All() const;

    // Calls a registered method by name; false when the type has no such method.
    bool Invoke(Object& target, const TypeInfo& type, std::string_view method,
                const Arg& arg) const;

    // Used by TypeBuilder.
    TypeInfo& Emplace(std::string name, std::type_index type);

private:
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
    std::unordered_map<std::type_index, EnumInfo> enums_;
};

// ---- field codecs -------------------------------------------------------------------------

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
    using Element = T;
};

namespace codecs {
std::string JsonKind(const Json& v);
[[noreturn]] void Mismatch(const std::string& expected, const Json& v);
float ReadFloat(const Json& v);
Vec2 ReadVec2(const Json& v);
Vec3 ReadVec3(const Json& v);
Vec4 ReadVec4(const Json& v);
Rgba ReadRgba(const Json& v);
Quat ReadQuat(const Json& v);
int ReadInt(const Json& v);
bool ReadBool(const Json& v);
std::string ReadString(const Json& v);
std::string TypeNameOfObject(Object* o);
// Debug text of values: numbers with up to three decimals, a list's first elements.
constexpr size_t kShownElements = 4;
std::string ShowFloats(const float* values, int count);
std::string ShowList(const std::vector<std::string>& shown, size_t total);
// "Name" for an object, "Name/Type" for a component.
std::string ShowObject(const Object* o);
}  // namespace codecs

template <class M>
const FieldCodec* CodecFor();

template <class M>
class ValueCodec final : public FieldCodec {
public:
    std::string TypeName() const override {
        if constexpr (std::is_same_v<M, bool>) return "bool";
        if constexpr (std::is_same_v<M, int>) return "int";
        if constexpr (std::is_same_v<M, float>) return "float";
        if constexpr (std::is_same_v<M, std::string>) return "string";
        if constexpr (std::is_same_v<M, Vec2>) return "Vec2";
        if constexpr (std::is_same_v<M, Vec3>) return "Vec3";
        if constexpr (std::is_same_v<M, Vec4>) return "Vec4";
        if constexpr (std::is_same_v<M, Rgba>) return "Rgba";
        if constexpr (std::is_same_v<M, Quat>) return "Quat";
        return "value";
    }
    void Load(void* dst, const Json& v, LoadContext&) const override {
        M& out = *static_cast<M*>(dst);
        if constexpr (std::is_same_v<M, bool>) out = codecs::ReadBool(v);
        if constexpr (std::is_same_v<M, int>) out = codecs::ReadInt(v);
        if constexpr (std::is_same_v<M, float>) out = codecs::ReadFloat(v);
        if constexpr (std::is_same_v<M, std::string>) out = codecs::ReadString(v);
        if constexpr (std::is_same_v<M, Vec2>) out = codecs::ReadVec2(v);
        if constexpr (std::is_same_v<M, Vec3>) out = codecs::ReadVec3(v);
        if constexpr (std::is_same_v<M, Vec4>) out = codecs::ReadVec4(v);
        if constexpr (std::is_same_v<M, Rgba>) out = codecs::ReadRgba(v);
        if constexpr (std::is_same_v<M, Quat>) out = codecs::ReadQuat(v);
    }
    void Copy(void* dst, const void* src, CopyContext&) const override {
        *static_cast<M*>(dst) = *static_cast<const M*>(src);
    }
    std::string Show(const void* src) const override {
        const M& v = *static_cast<const M*>(src);
        if constexpr (std::is_same_v<M, bool>) return v ? "true" : "false";
        if constexpr (std::is_same_v<M, int>) return std::to_string(v);
        if constexpr (std::is_same_v<M, float>) return codecs::ShowFloats(&v, 1);
        if constexpr (std::is_same_v<M, std::string>) return "\"" + v + "\"";
        if constexpr (std::is_same_v<M, Vec2>) return codecs::ShowFloats(&v.x, 2);
        if constexpr (std::is_same_v<M, Vec3>) return codecs::ShowFloats(&v.x, 3);
        if constexpr (std::is_same_v<M, Vec4>) return codecs::ShowFloats(&v.x, 4);
        if constexpr (std::is_same_v<M, Rgba>) return codecs::ShowFloats(&v.r, 4);
        if constexpr (std::is_same_v<M, Quat>) {
            const float wxyz[] = {v.w, v.x, v.y, v.z};
            return codecs::ShowFloats(wxyz, 4);
        }
        return TypeName();
    }
};

template <class E>
class EnumCodec final : public FieldCodec {
public:
    std::string TypeName() const override {
        const EnumInfo* info = TypeRegistry::Get().FindEnum(std::type_index(typeid(E)));
        return info ? info->name : "enum";
    }
    void Load(void* dst, const Json& v, LoadContext&) const override {
        if (!v.is_number_integer()) codecs::Mismatch("an enumeration number", v);
        const int n = codecs::ReadInt(v);
        const EnumInfo* info = TypeRegistry::Get().FindEnum(std::type_index(typeid(E)));
        if (info && !info->Has(n)) {
            throw FieldError("unknown " + info->name + " number " + std::to_string(n));
        }
        *static_cast<E*>(dst) = static_cast<E>(n);
    }
    void Copy(void* dst, const void* src, CopyContext&) const override {
        *static_cast<E*>(dst) = *static_cast<const E*>(src);
    }
    std::string Show(const void* src) const override {
        const int n = static_cast<int>(*static_cast<const E*>(src));
        const EnumInfo* info = TypeRegistry::Get().FindEnum(std::type_index(typeid(E)));
        const std::string* name = info ? info->NameOf(n) : nullptr;
        return name ? *name : std::to_string(n);
    }
};

template <class T>
class RefCodec final : public FieldCodec {
public:
    std::string TypeName() const override { return "reference"; }
    void Load(void* dst, const Json& v, LoadContext& ctx) const override {
        auto* out = static_cast<Ref<T>*>(dst);
        if (v.is_null()) {
            out->Reset();
            return;
        }
        if (!v.is_object() || !v.contains("ref")) codecs::Mismatch("a {\"ref\": ...} reference", v);
        constexpr bool wantsComponent = !std::is_base_of_v<SceneObject, T>;
        std::string wanted;
        if constexpr (wantsComponent) {
            if (const TypeInfo* info = TypeRegistry::Get().Find<T>()) wanted = info->name;
        }
        ctx.DeferReference(v, wantsComponent, wanted, [out](Object* candidate) {
            T* typed = dynamic_cast<T*>(candidate);
            if (!typed) return false;
            *out = Ref<T>(typed);
            return true;
        });
    }
    void Copy(void* dst, const void* src, CopyContext& ctx) const override {
        const auto& from = *static_cast<const Ref<T>*>(src);
        auto& to = *static_cast<Ref<T>*>(dst);
        T* target = from.Get();
        if (!target) {
            to = from;
            return;
        }
        to = Ref<T>(dynamic_cast<T*>(ctx.Remap(target)));
    }
    std::string Show(const void* src) const override {
        const auto& ref = *static_cast<const Ref<T>*>(src);
        if (!ref.IsSet()) return "none";
        return ref ? codecs::ShowObject(ref.LifeBlockPtr()->object) : "destroyed";
    }
};

class AssetCodec final : public FieldCodec {
public:
    std::string TypeName() const override { return "asset"; }
    void Load(void* dst, const Json& v, LoadContext& ctx) const override;
    void Copy(void* dst, const void* src, CopyContext&) const override {
        *static_cast<AssetRef*>(dst) = *static_cast<const AssetRef*>(src);
    }
    std::string Show(const void* src) const override {
        const AssetRef& a = *static_cast<const AssetRef*>(src);
        return a.IsSet() ? a.path : "none";
    }
};

template <class E>
class ListCodec final : public FieldCodec {
public:
    std::string TypeName() const override { return "list of " + CodecFor<E>()->TypeName(); }
    void Load(void* dst, const Json& v, LoadContext& ctx) const override {
        if (!v.is_array()) codecs::Mismatch("a list", v);
        auto& out = *static_cast<std::vector<E>*>(dst);
        out.clear();
        out.resize(v.size());  // sized once: deferred references keep element addresses
        const FieldCodec* inner = CodecFor<E>();
        for (size_t i = 0; i < v.size(); ++i) {
            try {
                inner->Load(&out[i], v[i], ctx);
            } catch (const FieldError& e) {
                throw FieldError("element " + std::to_string(i) + ": " + e.what());
            }
        }
    }
    void Copy(void* dst, const void* src, CopyContext& ctx) const override {
        const auto& from = *static_cast<const std::vector<E>*>(src);
        auto& to = *static_cast<std::vector<E>*>(dst);
        to.clear();
        to.resize(from.size());
        const FieldCodec* inner = CodecFor<E>();
        for (size_t i = 0; i < from.size(); ++i)
            inner->Copy(&to[i], &from[i], ctx);
    }
    std::string Show(const void* src) const override {
        const auto& list = *static_cast<const std::vector<E>*>(src);
        std::vector<std::string> shown;
        const FieldCodec* inner = CodecFor<E>();
        for (size_t i = 0; i < list.size() && i < codecs::kShownElements; ++i)
            shown.push_back(inner->Show(&list[i]));
        return codecs::ShowList(shown, list.size());
    }
};

// A nested record: a plain struct registered with TypeKind::Record and its own fields.
template <class R>
class RecordCodec final : public FieldCodec {
public:
    std::string TypeName() const override {
        const TypeInfo* info = TypeRegistry::Get().Find<R>();
        return info ? info->name : "record";
    }
    void Load(void* dst, const Json& v, LoadContext& ctx) const override;
    void Copy(void* dst, const void* src, CopyContext& ctx) const override;
    std::string Show(const void* src) const override;
};

void LoadRecordFields(const TypeInfo& info, void* record, const Json& v, LoadContext& ctx);
// The declared ranges of every field of `object` (of type `info`, base fields first) checked
// against its values.
std::vector<RangeProblem> CheckFieldRanges(const TypeInfo& info, Object& object);
void CopyRecordFields(const TypeInfo& info, void* dst, const void* src, CopyContext& ctx);
const TypeInfo& RequireRecord(std::type_index type, const char* mangled);
std::string ShowRecordFields(const TypeInfo& info, const void* record);

template <class R>
void RecordCodec<R>::Load(void* dst, const Json& v, LoadContext& ctx) const {
    LoadRecordFields(RequireRecord(std::type_index(typeid(R)), typeid(R).name()), dst, v, ctx);
}
template <class R>
void RecordCodec<R>::Copy(void* dst, const void* src, CopyContext& ctx) const {
    CopyRecordFields(RequireRecord(std::type_index(typeid(R)), typeid(R).name()), dst, src, ctx);
}
template <class R>
std::string RecordCodec<R>::Show(const void* src) const {
    const TypeInfo* info = TypeRegistry::Get().Find<R>();
    return info ? ShowRecordFields(*info, src) : TypeName();
}

template <class M>
const FieldCodec* CodecFor() {
    if constexpr (std::is_enum_v<M>) {
        static const EnumCodec<M> codec;
        return &codec;
    } else if constexpr (IsRef<M>::value) {
        static const RefCodec<typename IsRef<M>::Target> codec;
        return &codec;
    } else if constexpr (IsVector<M>::value) {
        static const ListCodec<typename IsVector<M>::Element> codec;
        return &codec;
    } else if constexpr (std::is_same_v<M, AssetRef>) {
        static const AssetCodec codec;
        return &codec;
    } else if constexpr (std::is_same_v<M, bool> || std::is_same_v<M, int> ||
                         std::is_same_v<M, float> || std::is_same_v<M, std::string> ||
                         std::is_same_v<M, Vec2> || std::is_same_v<M, Vec3> ||
                         std::is_same_v<M, Vec4> || std::is_same_v<M, Rgba> ||
                         std::is_same_v<M, Quat>) {
        static const ValueCodec<M> codec;
        return &codec;
    } else {
        static_assert(std::is_class_v<M>, "unsupported field type");
        static const RecordCodec<M> codec;
        return &codec;
    }
}

// ---- builder ------------------------------------------------------------------------------

namespace detail {
template <class T>
std::optional<T> ArgTo(const Arg& arg) {
    if constexpr (std::is_same_v<T, float>) {
        if (auto f = arg.As<float>()) return f;
        if (auto i = arg.As<int>()) return static_cast<float>(*i);
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (auto i = arg.As<int>()) return *i != 0;
        return std::nullopt;
    } else {
        return arg.As<T>();
    }
}
}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M>
    TypeBuilder& Field(std::string name, M T::*member) {
        std::function<void*(void*)> address;
        if constexpr (std::is_base_of_v<Object, T>) {
            address = [member](void* obj) -> void* {
                return &(dynamic_cast<T&>(*static_cast<Object*>(obj)).*member);
            };
        } else {
            address = [member](void* obj) -> void* { return &(static_cast<T*>(obj)->*member); };
        }
        FieldInfo field{std::move(name), CodecFor<M>(), std::move(address), {},
                        NumbersOf<M>(),  nullptr};
        if constexpr (IsVector<M>::value) {
            field.listSize = [](const void* p) { return static_cast<const M*>(p)->size(); };
        }
        info_.fields.push_back(std::move(field));
        return *this;
    }
    // The last field's values must lie within `min` to `max`.
    TypeBuilder& Range(double min, double max) {
        FieldRange& r = LastRange("Range");
        r.min = min;
        r.max = max;
        return *this;
    }
    TypeBuilder& AtLeast(double min) {
        LastRange("AtLeast").min = min;
        return *this;
    }
    TypeBuilder& AtMost(double max) {
        LastRange("AtMost").max = max;
        return *this;
    }
    // Strictly above `min` (a duration or speed that must not be zero).
    TypeBuilder& Above(double min) {
        FieldRange& r = LastRange("Above");
        r.min = min;
        r.minExclusive = true;
        return *this;
    }
    // The last field's value (each element of a list) indexes the list field `list` of the
    // same type; with `noneAllowed`, -1 means no element.
    TypeBuilder& IndexInto(std::string list, bool noneAllowed = false) {
        FieldRange& r = LastRange("IndexInto");
        r.indexInto = std::move(list);
        r.noneAllowed = noneAllowed;
        return *this;
    }
    TypeBuilder& Method(std::string name, void (T::*method)()) {
        return AddMethod(std::move(name), [method](Object& o, const Arg&) {
            (Cast(o).*method)();
            return true;
        });
    }
    TypeBuilder& Method(std::string name, void (T::*method)(const Arg&)) {
        return AddMethod(std::move(name), [method](Object& o, const Arg& a) {
            (Cast(o).*method)(a);
            return true;
        });
    }
    template <class P, class = std::enable_if_t<!std::is_same_v<std::decay_t<P>, Arg>>>
    TypeBuilder& Method(std::string name, void (T::*method)(P)) {
        using V = std::decay_t<P>;
        return AddMethod(std::move(name), [method](Object& o, const Arg& a) {
            auto v = detail::ArgTo<V>(a);
            if (!v) return false;
            (Cast(o).*method)(*v);
            return true;
        });
    }
    // A static operation callable by name on any instance (designer-wired level flow).
    TypeBuilder& StaticMethod(std::string name, void (*fn)(const Arg&)) {
        return AddMethod(std::move(name), [fn](Object&, const Arg& a) {
            fn(a);
            return true;
        });
    }
    TypeBuilder& StaticMethod(std::string name, void (*fn)()) {
        return AddMethod(std::move(name), [fn](Object&, const Arg&) {
            fn();
            return true;
        });
    }
    // Inherit the fields and methods registered for a base class.
    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.base = TypeRegistry::Get().Find<B>();
        if (!info_.base)
            throw std::logic_error("base type of " + info_.name + " is not registered");
        return *this;
    }
    TypeBuilder& Priority(int priority) {
        info_.creationPriority = priority;
        return *this;
    }

private:
    static T& Cast(Object& o) { return static_cast<T&>(o); }
    template <class M>
    static FieldNumbers NumbersOf() {
        if constexpr (std::is_same_v<M, int> || std::is_same_v<M, float>) {
            return [](const void* p) {
                return std::vector<double>{static_cast<double>(*static_cast<const M*>(p))};
            };
        } else if constexpr (std::is_same_v<M, Vec2> || std::is_same_v<M, Vec3> ||
                             std::is_same_v<M, Vec4>) {
            return [](const void* p) {
                const M& v = *static_cast<const M*>(p);
                std::vector<double> out;
                for (int i = 0; i < M::length(); ++i)
                    out.push_back(static_cast<double>(v[i]));
                return out;
            };
        } else if constexpr (IsVector<M>::value) {
            using E = typename IsVector<M>::Element;
            if constexpr (std::is_same_v<E, int> || std::is_same_v<E, float>) {
                return [](const void* p) {
                    const M& list = *static_cast<const M*>(p);
                    return std::vector<double>(list.begin(), list.end());
                };
            } else {
                return nullptr;
            }
        } else {
            return nullptr;
        }
    }
    FieldRange& LastRange(const char* what) {
        if (info_.fields.empty() || !info_.fields.back().numbers)
            throw std::logic_error(std::string(what) + " of " + info_.name +
                                   " follows no numeric field");
        return info_.fields.back().range;
    }
    TypeBuilder& AddMethod(std::string name, std::function<bool(Object&, const Arg&)> fn) {
        info_.methods.push_back(MethodInfo{std::move(name), std::move(fn)});
        return *this;
    }
    TypeInfo& info_;
};

class StateBehaviour;

template <class T>
TypeBuilder<T> TypeRegistry::Register(std::string name) {
    TypeInfo& info = Emplace(std::move(name), std::type_index(typeid(T)));
    if constexpr (std::is_base_of_v<Object, T>) {
        info.kind =
            std::is_base_of_v<Component, T> ? TypeKind::Component : TypeKind::StateBehaviour;
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            info.factory = [] { return std::unique_ptr<Object>(new T()); };
        }
        info.cast = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
    } else {
        info.kind = TypeKind::Record;
    }
    return TypeBuilder<T>(info);
}

}  // namespace engine
