#pragma once
// Arg: the one untyped argument of a bus event, a clip event or a method called by name.
// Holds nothing, an int, a float, an enumeration value (its type and number), a string, a Vec3
// or a component reference, and tells them apart: As<int>() is empty for a float, and so on.
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <variant>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Component;

// An enumeration value with the identity of its enumeration.
struct EnumValue {
    std::type_index type = std::type_index(typeid(void));
    int value = 0;
    friend bool operator==(const EnumValue&, const EnumValue&) = default;
};

class Arg {
public:
    enum class Kind { Null, Int, Float, Enum, String, Vec3, Component };

    Arg() = default;
    Arg(std::nullptr_t) {}
    Arg(int v) : value_(v) {}
    Arg(float v) : value_(v) {}
    Arg(std::string v) : value_(std::move(v)) {}
    Arg(const char* v) : value_(std::string(v)) {}
    Arg(const Vec3& v) : value_(v) {}
    Arg(Component* c);
    Arg(Ref<Component> c);
    template <class E, class = std::enable_if_t<std::is_enum_v<E>>>
    Arg(E e) : value_(EnumValue{std::type_index(typeid(E)), static_cast<int>(e)}) {}

    Kind GetKind() const { return static_cast<Kind>(value_.index()); }
    bool IsNull() const { return GetKind() == Kind::Null; }

    // int, float, std::string, Vec3, EnumValue or an enumeration type E (only a value of that
    // very enumeration converts). Anything else yields an empty optional.
    template <class T>
    std::optional<T> As() const {
        if constexpr (std::is_enum_v<T>) {
            if (const auto* e = std::get_if<EnumValue>(&value_)) {
                if (e->type == std::type_index(typeid(T))) return static_cast<T>(e->value);
            }
            return std::nullopt;
        } else {
            if (const auto* v = std::get_if<T>(&value_)) return *v;
            return std::nullopt;
        }
    }

    // The component when the argument holds one of type T (alive or not), else an empty Ref.
    template <class T>
    Ref<T> AsComponent() const {
        if (const auto* c = std::get_if<Ref<Component>>(&value_)) return c->template As<T>();
        return Ref<T>();
    }

    // A short text for logs and reports ("null", "3", "2.5", "\"text\"", "Easing(27)", ...).
    std::string Describe() const;

private:
    std::variant<std::monostate, int, float, EnumValue, std::string, Vec3, Ref<Component>> value_;
};

}  // namespace engine
