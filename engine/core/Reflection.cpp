/*
 * Describes component and record types at run time, and uses those descriptions to find, load,
 * copy, check and print fields. The registry keeps one TypeInfo per C++ type, and lookups of
 * fields and methods climb from a type to its base. Loading runs from JSON through a field's codec
 * to the field's address; a value that does not fit throws a FieldError, and each enclosing record
 * puts its key in front. Range checks collect problems instead, which a record turns into an error
 * and CheckFieldRanges returns as a list.
 */
#include "engine/core/Reflection.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace engine {

// Where two names share a value, the one listed first is given; null means the value has no name.
const std::string* EnumInfo::NameOf(int value) const {
    for (const auto& [n, v] : values) {
        if (v == value) return &n;
    }
    return nullptr;
}

std::optional<int> EnumInfo::ValueOf(std::string_view n) const {
    for (const auto& [name, v] : values) {
        if (name == n) return v;
    }
    return std::nullopt;
}

// The type's own fields are searched before its base's, so a derived field hides a base field of
// the same name.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const auto& f : fields) {
        if (f.name == fieldName) return &f;
    }
    return base ? base->FindField(fieldName) : nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
    for (const auto& m : methods) {
        if (m.name == methodName) return &m;
    }
    return base ? base->FindMethod(methodName) : nullptr;
}

void TypeInfo::ForEachField(const std::function<void(const FieldInfo&)>& fn) const {
    // Recursing first makes the order run from the topmost base down to this type.
    if (base) base->ForEachField(fn);
    for (const auto& f : fields)
        fn(f);
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        // Compares addresses, not names, which relies on the registry keeping a single TypeInfo
        // per type.
        if (t == &other) return true;
    }
    return false;
}

TypeRegistry& TypeRegistry::Get() {
    // Built on the first call, so code that registers types during static initialisation can use
    // it whatever order the files are initialised in.
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::Emplace(std::string name, std::type_index type) {
    if (auto it = byType_.find(type); it != byType_.end()) {
        // Registering twice (several test binaries or runtimes) keeps the first entry.
        it->second->fields.clear();
        it->second->methods.clear();
        // The entry keeps its address and its first name, so pointers to it stay valid, while its
        // emptied fields and methods can be filled again.
        return *it->second;
    }
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    // Taken before the move below empties `info`. byName_ owns the entry; byType_ only points at
    // it.
    TypeInfo* raw = info.get();
    byName_[name] = std::move(info);
    byType_[type] = raw;
    return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) const {
    auto it = enums_.find(type);
    return it == enums_.end() ? nullptr : &it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    for (const auto& [name, info] : byName_)
        out.push_back(info.get());
    return out;
}

bool TypeRegistry::Invoke(Object& target, const TypeInfo& type, std::string_view method,
                          const Arg& arg) const {
    const MethodInfo* m = type.FindMethod(method);
    // False when neither the type nor any of its bases has the method; otherwise the result is the
    // method's own.
    if (!m) return false;
    return m->invoke(target, arg);
}

void AssetCodec::Load(void* dst, const Json& v, LoadContext& ctx) const {
    auto* out = static_cast<AssetRef*>(dst);
    // Null clears the reference. Anything else must be an object with an "asset" key, so a bare
    // path string is refused.
    if (v.is_null()) {
        *out = AssetRef{};
        return;
    }
    if (!v.is_object() || !v.contains("asset"))
        codecs::Mismatch("an {\"asset\": path} reference", v);
    *out = ctx.ResolveAsset(v);
}

const TypeInfo& RequireRecord(std::type_index type, const char* mangled) {
    const TypeInfo* info = TypeRegistry::Get().Find(type);
    if (!info) throw FieldError(std::string("record type ") + mangled + " is not registered");
    return *info;
}

namespace {
std::string Number(double v) {
    // Whole values below 1e15 print in full, and the bound also keeps the cast within long long.
    // Others get six significant digits: 0.25 stays 0.25, and 1e15 becomes 1e+15.
    if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// One field's values against its range; `listSize` of the indexed list, if any.
void CheckRange(const FieldInfo& field, const void* value, std::optional<size_t> listSize,
                std::vector<RangeProblem>& out) {
    const std::vector<double> numbers = field.numbers(value);
    // A list field names the element even when it holds just one, as name[0]; a single plain
    // number is reported under the bare field name.
    const bool many = field.listSize || numbers.size() > 1;
    for (size_t i = 0; i < numbers.size(); ++i) {
        std::string problem = field.range.Problem(numbers[i], listSize.value_or(0));
        if (problem.empty()) continue;
        out.push_back(
            {many ? field.name + "[" + std::to_string(i) + "]" : field.name, std::move(problem)});
    }
}
}  // namespace

// The keys of the JSON drive the loop, so a field that is not mentioned keeps the value it already
// had, while an unknown key is an error.
void LoadRecordFields(const TypeInfo& info, void* record, const Json& v, LoadContext& ctx) {
    if (!v.is_object()) codecs::Mismatch("a " + info.name + " record", v);
    for (const auto& [key, value] : v.items()) {
        const FieldInfo* field = info.FindField(key);
        if (!field) throw FieldError(info.name + " has no field '" + key + "'");
        try {
            field->codec->Load(field->address(record), value, ctx);
        } catch (const FieldError& e) {
            // Nested records build up a path: a bad value in field b of a record held in field a
            // reads "a: b: expected a number, got a string".
            throw FieldError(key + ": " + e.what());
        }
        // A record's fields are checked as they are read (no index checks: its lists are its
        // own).
        if (field->range.Declared() && field->numbers && field->range.indexInto.empty()) {
            // This check sits outside the try above because its problems already carry the field
            // name, which the catch would add a second time.
            std::vector<RangeProblem> problems;
            CheckRange(*field, field->address(record), std::nullopt, problems);
            if (!problems.empty())
                throw FieldError(problems.front().field + ": " + problems.front().problem);
        }
    }
}

// The fallback for a codec that has no text form of its own: only the type is shown.
std::string FieldCodec::Show(const void*) const {
    return "<" + TypeName() + ">";
}

std::string ShowRecordFields(const TypeInfo& info, const void* record) {
    std::string out = "{";
    bool first = true;
    info.ForEachField([&](const FieldInfo& f) {
        out += (first ? "" : ", ") + f.name + ": " +
               f.codec->Show(f.address(const_cast<void*>(record)));
        first = false;
    });
    return out + "}";
}

// An empty result means the value is accepted. When indexInto is set, only the index rule applies
// and min and max are not looked at. For a list of 3, the value 3 gives "must index 'name' (0 to
// 2), got 3".
std::string FieldRange::Problem(double value, size_t listSize) const {
    const std::string got = ", got " + Number(value);
    if (!indexInto.empty()) {
        if (noneAllowed && value == -1) return {};
        if (value >= 0 && value < static_cast<double>(listSize)) return {};
        const std::string none = noneAllowed ? " or -1 for none" : "";
        if (listSize == 0)
            return "must index '" + indexInto + "', which is empty" +
                   (noneAllowed ? " (-1 for none)" : "") + got;
        return "must index '" + indexInto + "' (0 to " + std::to_string(listSize - 1) + ")" + none +
               got;
    }
    // The comparisons are negated so that NaN, for which every comparison is false, counts as
    // outside a declared bound.
    const bool low = min && (minExclusive ? !(value > *min) : !(value >= *min));
    const bool high = max && !(value <= *max);
    if (!low && !high) return {};
    // With two inclusive bounds the message names both, whichever was missed. With an exclusive
    // minimum it names only the missed one: above 0 and at most 1, the value 2 gives "must be at
    // most 1, got 2".
    if (min && max && !minExclusive)
        return "must lie within " + Number(*min) + " to " + Number(*max) + got;
    if (low && minExclusive) return "must be above " + Number(*min) + got;
    if (low) return "must be at least " + Number(*min) + got;
    return "must be at most " + Number(*max) + got;
}

std::vector<RangeProblem> CheckFieldRanges(const TypeInfo& info, Object& object) {
    std::vector<RangeProblem> out;
    info.ForEachField([&](const FieldInfo& field) {
        if (!field.range.Declared() || !field.numbers) return;
        std::optional<size_t> listSize;
        if (!field.range.indexInto.empty()) {
            const FieldInfo* list = info.FindField(field.range.indexInto);
            if (!list || !list->listSize) {
                // A range that names a missing or non-list field is reported like a bad value, so
                // the remaining fields are still checked.
                out.push_back({field.name, "indexes '" + field.range.indexInto +
                                               "', which is no list field of " + info.name});
                return;
            }
            // The size comes from the same object, so its list must be filled before this check
            // runs.
            listSize = list->listSize(FieldAddress(*list, object));
        }
        CheckRange(field, FieldAddress(field, object), listSize, out);
    });
    return out;
}

void CopyRecordFields(const TypeInfo& info, void* dst, const void* src, CopyContext& ctx) {
    info.ForEachField([&](const FieldInfo& f) {
        f.codec->Copy(f.address(dst), f.address(const_cast<void*>(src)), ctx);
    });
}

namespace codecs {

std::string JsonKind(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a bool";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            // Kept apart from "an integer", so that 2.5 in an integer field reads "expected an
            // integer, got a number".
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "a list";
        case Json::value_t::object:
            return "an object";
        default:
            return "an unsupported value";
    }
}

// Always throws. The readers below rely on that and go on to use the value without a return after
// the call.
void Mismatch(const std::string& expected, const Json& v) {
    throw FieldError("expected " + expected + ", got " + JsonKind(v));
}

float ReadFloat(const Json& v) {
    // Integers pass as well, so 3 and 3.0 both load into a float field.
    if (!v.is_number()) Mismatch("a number", v);
    const double d = v.get<double>();
    if (!std::isfinite(d)) Mismatch("a finite number", v);
    // Casting a double beyond float range is undefined; such a value is a data error.
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
        throw FieldError("number out of range");
    }
    return static_cast<float>(d);
}

int ReadInt(const Json& v) {
    // True for signed and unsigned integers but not for 3.0, which is held as a float and refused.
    if (!v.is_number_integer()) Mismatch("an integer", v);
    // An integer above the signed 64-bit range is held unsigned; read as signed it would wrap
    // (18446744073709551615 to -1).
    if (v.is_number_unsigned() && v.get<unsigned long long>() > INT32_MAX)
        throw FieldError("integer out of range");
    const auto i = v.get<long long>();
    // The unsigned check has dealt with large positive values; this one catches the rest, such as
    // -2147483649.
    if (i < INT32_MIN || i > INT32_MAX) throw FieldError("integer out of range");
    return static_cast<int>(i);
}

bool ReadBool(const Json& v) {
    if (!v.is_boolean()) Mismatch("true or false", v);
    return v.get<bool>();
}

std::string ReadString(const Json& v) {
    if (!v.is_string()) Mismatch("a string", v);
    return v.get<std::string>();
}

namespace {
template <size_t N>
std::array<float, N> ReadArray(const Json& v, const char* what) {
    // The length must match exactly; neither missing nor extra numbers are tolerated.
    if (!v.is_array() || v.size() != N) Mismatch(what, v);
    std::array<float, N> out{};
    for (size_t i = 0; i < N; ++i)
        out[i] = ReadFloat(v[i]);
    return out;
}
}  // namespace

Vec2 ReadVec2(const Json& v) {
    auto a = ReadArray<2>(v, "a list of 2 numbers");
    return Vec2(a[0], a[1]);
}
Vec3 ReadVec3(const Json& v) {
    auto a = ReadArray<3>(v, "a list of 3 numbers");
    return Vec3(a[0], a[1], a[2]);
}
Vec4 ReadVec4(const Json& v) {
    auto a = ReadArray<4>(v, "a list of 4 numbers");
    return Vec4(a[0], a[1], a[2], a[3]);
}
Rgba ReadRgba(const Json& v) {
    // Three numbers give an opaque colour. Any other length goes to the four-number read, whose
    // message names both accepted forms.
    if (v.is_array() && v.size() == 3) {
        auto a = ReadArray<3>(v, "a colour");
        return Rgba{a[0], a[1], a[2], 1.0f};
    }
    auto a = ReadArray<4>(v, "a colour of 3 or 4 numbers");
    return Rgba{a[0], a[1], a[2], a[3]};
}
Quat ReadQuat(const Json& v) {
    // Rotations are written as Euler degrees in scene files.
    return QuatFromEuler(ReadVec3(v));
}

std::string TypeNameOfObject(Object* o) {
    if (auto* c = dynamic_cast<Component*>(o)) return c->TypeName();
    if (dynamic_cast<SceneObject*>(o)) return "SceneObject";
    // Null also ends here, since a dynamic_cast of null gives null.
    return "object";
}

std::string ShowFloats(const float* values, int count) {
    std::string out = count > 1 ? "(" : "";
    for (int i = 0; i < count; ++i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(values[i]));
        std::string n = buf;
        // 1.500 -> 1.5, 2.000 -> 2
        if (n.find('.') != std::string::npos) {
            // Three decimals are always printed, so the trimming stops at the point at the latest:
            // 100.000 becomes "100." and then "100", never "1".
            n.erase(n.find_last_not_of('0') + 1);
            if (n.back() == '.') n.pop_back();
        }
        // A tiny negative such as -0.0001 prints as -0.000 and is trimmed to "-0"; the sign is
        // dropped.
        if (n == "-0") n = "0";
        out += (i ? ", " : "") + n;
    }
    return out + (count > 1 ? ")" : "");
}

std::string ShowList(const std::vector<std::string>& shown, size_t total) {
    std::string out = "[";
    for (size_t i = 0; i < shown.size(); ++i)
        out += (i ? ", " : "") + shown[i];
    // `shown` may hold only part of the list: two entries out of five give "[a, b, ... 5 in all]".
    if (total > shown.size()) out += ", ... " + std::to_string(total) + " in all";
    return out + "]";
}

// A component reads as "owner/type", with "?" for the owner while it has none.
std::string ShowObject(const Object* o) {
    if (const auto* c = dynamic_cast<const Component*>(o))
        return (c->Owner() ? c->Owner()->Name() : std::string("?")) + "/" + c->TypeName();
    if (const auto* so = dynamic_cast<const SceneObject*>(o)) return so->Name();
    return "object";
}

}  // namespace codecs

std::string DemangledName(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // If demangling fails, the raw name is kept.
    std::string out = status == 0 && name ? name : type.name();
    // __cxa_demangle allocates its result with malloc, so the caller must free it; freeing null
    // does nothing.
    std::free(name);
    // Keep the class name without its namespaces.
    if (auto pos = out.rfind("::"); pos != std::string::npos) out = out.substr(pos + 2);
    return out;
}

}  // namespace engine
