/*
 * Builds an Arg from a component pointer or Ref, and renders an Arg as short text. Describe
 * switches on the kind, which is the index of the variant's current alternative, so the std::get
 * in each case matches what is stored. Some cases return their text at once; the others write to
 * the stream and share the return at the end.
 */
#include "engine/core/Arg.h"

#include <sstream>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

namespace engine {

Arg::Arg(Component* c) : value_(Ref<Component>(c)) {}
Arg::Arg(Ref<Component> c) : value_(std::move(c)) {}

std::string Arg::Describe() const {
    std::ostringstream out;
    switch (GetKind()) {
        case Kind::Null:
            return "null";
        case Kind::Int:
            out << std::get<int>(value_);
            break;
        case Kind::Float:
            out << std::get<float>(value_);
            break;
        case Kind::Enum: {
            const auto& e = std::get<EnumValue>(value_);
            const EnumInfo* info = TypeRegistry::Get().FindEnum(e.type);
            if (info) {
                // For the number 27, a registered enumeration without a matching name gives its
                // own name and (27), an unregistered one gives enum(27).
                if (const std::string* name = info->NameOf(e.value)) return *name;
                out << info->name << "(" << e.value << ")";
            } else {
                out << "enum(" << e.value << ")";
            }
            break;
        }
        case Kind::String:
            out << '"' << std::get<std::string>(value_) << '"';
            break;
        case Kind::Vec3: {
            const auto& v = std::get<Vec3>(value_);
            out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
            break;
        }
        case Kind::Component: {
            const auto& c = std::get<Ref<Component>>(value_);
            // Get still returns a destroyed component while its memory is kept, so null here means
            // released or never set.
            Component* comp = c.Get();
            if (!comp) return "released component";
            out << comp->TypeName() << " on " << (comp->Owner() ? comp->Owner()->Name() : "?");
            break;
        }
    }
    return out.str();
}

}  // namespace engine
