/*
 * Gathers what happens in a run and writes it as one JSON object. Events, scenes and haptics are
 * appended through the Record methods while the run goes on, whereas the public fields are plain
 * values that the caller fills in before ToJson. Event arguments pass through ArgToJson, which
 * leaves collectables to MaskReport.
 */
#include "app/RunReport.h"

#include "app/MaskReport.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

namespace app {

nlohmann::json RunReport::ArgToJson(const engine::Arg& arg) {
    using Kind = engine::Arg::Kind;
    switch (arg.GetKind()) {
        case Kind::Null:
            return nullptr;
        case Kind::Int:
            return *arg.As<int>();
        case Kind::Float:
            return *arg.As<float>();
        case Kind::String:
            return *arg.As<std::string>();
        case Kind::Vec3: {
            const engine::Vec3 v = *arg.As<engine::Vec3>();
            return nlohmann::json::array({v.x, v.y, v.z});
        }
        case Kind::Enum: {
            const engine::EnumValue e = *arg.As<engine::EnumValue>();
            const engine::EnumInfo* info = engine::TypeRegistry::Get().FindEnum(e.type);
            // The number is written even for an enumeration the registry does not know; the names
            // are added when found.
            nlohmann::json out = {{"value", e.value}};
            if (info) {
                out["enum"] = info->name;
                if (const std::string* name = info->NameOf(e.value)) out["name"] = *name;
            }
            return out;
        }
        case Kind::Component: {
            engine::Ref<engine::Component> c = arg.AsComponent<engine::Component>();
            // Keeps a component that no longer exists apart from an event raised with a null
            // argument.
            if (!c.Get()) return {{"type", "released"}};
            // Asked first, because the general form below would reduce a collectable to its type
            // and object.
            if (auto details = MaskReport::DescribeArg(arg); !details.is_null()) return details;
            return {{"type", c->TypeName()},
                    {"object", c->Owner() ? c->Owner()->Name() : std::string()}};
        }
    }
    return nullptr;
}

// The argument is converted at once, since a component it refers to may be gone by the time ToJson
// runs. A null target leaves the key out.
void RunReport::RecordEvent(long frame, double t, const std::string& name, const engine::Arg& arg,
                            const nlohmann::json& target) {
    nlohmann::json e{{"frame", frame}, {"time", t}, {"name", name}, {"arg", ArgToJson(arg)}};
    if (!target.is_null()) e["target"] = target;
    events_.push_back(std::move(e));
}

nlohmann::json RunReport::ToJson() const {
    // "scene" is the last one recorded, or an empty string if none was.
    return {{"scene", scenes_.empty() ? std::string() : scenes_.back()},
            {"scenes", scenes_},
            {"levelBefore", levelBefore},
            {"levelAfter", levelAfter},
            {"coins", coins},
            {"coinsBefore", coinsBefore},
            {"coinsAfter", coinsAfter},
            {"highScore", highScore},
            {"runnerLevel", runnerLevel},
            {"outcome", outcome},
            {"frames", frames},
            {"time", time},
            {"seed", seed},
            {"haptics", haptics_},
            {"events", events_},
            {"masks", masks},
            {"column", column},
            {"trace", trace}};
}

}  // namespace app
