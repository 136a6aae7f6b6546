#pragma once
// Values that are each within their limits but combine: an animation controller (its clips
// inline) played on an object nested under a chain of transformed parents, with parameters set
// while it plays. The input is one JSON object:
//   {"controller": {...a controller file...},
//    "parents": [{"position": [x, y, z], "rotation": [x, y, z], "scale": [x, y, z]}, ...],
//    "set": {"parameter": number, ...}}
// The parents and the animated object are loaded as a scene, as `maskrun validate` loads one;
// what the loader or the controller reader refuses is refused here. What they accept must play
// without a crash, a sanitizer report, or a time or a position that is not finite. Used by the
// fuzz target and by the tests that replay its kept inputs.
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/AnimDataError.h"
#include "engine/anim/AnimationController.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/ControllerData.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetFolder.h"
#include "engine/scene/AssetText.h"
#include "engine/scene/SceneLoader.h"

namespace combined {

// What became of an input.
enum class Outcome { Refused, Played, NotFinite };

inline bool Finite(const engine::Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Plays the input for `frames` frames of 1/60 s; `why` names what was not finite.
inline Outcome Play(const std::string& text, int frames, std::string& why) {
    using Json = nlohmann::json;
    const engine::ParsedJson parsed = engine::ParseAssetJson(text);
    if (!parsed.problem.empty() || !parsed.value.is_object()) return Outcome::Refused;
    const Json& input = parsed.value;
    const Json controller = input.value("controller", Json::object());
    const Json parents = input.value("parents", Json::array());
    const Json set = input.value("set", Json::object());
    if (!parents.is_array() || parents.size() > 16 || !set.is_object()) return Outcome::Refused;
    const std::string controllerText = controller.dump();
    try {
        engine::ControllerData::Parse(controllerText, "anim/Fuzz.controller");
    } catch (const engine::AnimDataError&) {
        return Outcome::Refused;
    }

    Json objects = Json::array();
    for (size_t i = 0; i < parents.size(); ++i) {
        Json object = {{"id", "p" + std::to_string(i)}};
        if (i > 0) object["parent"] = "p" + std::to_string(i - 1);
        if (parents[i].is_object()) object["transform"] = parents[i];
        objects.push_back(object);
    }
    Json animated = {{"id", "animated"},
                     {"components",
                      {{{"type", "AnimationController"},
                        {"fields", {{"controller", "anim/Fuzz.controller"}}}}}}};
    if (!parents.empty()) animated["parent"] = "p" + std::to_string(parents.size() - 1);
    objects.push_back(animated);
    // Children named by the controller's tracks are found by path; a few common names.
    for (const char* child : {"Arm", "Body", "Head"})
        objects.push_back({{"id", child}, {"parent", "animated"}});
    const std::string scene = Json{{"objects", objects}}.dump();

    auto assets = engine::AssetFolder::InMemory(
        {{"scenes/Fuzz.scene", scene}, {"anim/Fuzz.controller", controllerText}});
    engine::SceneLoader loader(assets);
    if (!loader.Validate("scenes/Fuzz.scene").empty()) return Outcome::Refused;

    engine::RuntimeConfig config;
    config.seed = 1;
    engine::Runtime rt(std::move(config));
    rt.SetBuildList({"scenes/Fuzz.scene"});
    rt.SetSceneLoader([&](const std::string& path) { return loader.LoadScene(path); });
    rt.Service<engine::AnimationSystem>().SetAssets(assets);
    rt.LoadSceneNow(0);
    engine::SceneObject* object = rt.FindByName("animated");
    auto* animator = object ? object->GetComponent<engine::AnimationController>() : nullptr;
    for (int frame = 1; frame <= frames; ++frame) {
        if (animator && frame == 2) {
            for (auto it = set.begin(); it != set.end(); ++it) {
                if (!it.value().is_number()) continue;
                const double v = it.value().get<double>();
                // What a component could pass: any float.
                const float f = std::fabs(v) <= 3.4e38 ? static_cast<float>(v) : 0.0f;
                animator->SetFloat(it.key(), f);
            }
        }
        rt.Frame(1.0 / 60.0);
        if (animator && !std::isfinite(animator->NormalizedTime())) {
            why = "the animator's time is not finite after frame " + std::to_string(frame);
            return Outcome::NotFinite;
        }
        for (engine::SceneObject* o : rt.AllObjects()) {
            if (!Finite(o->Position())) {
                why = "object '" + o->Name() + "' at a position that is not finite after frame " +
                      std::to_string(frame);
                return Outcome::NotFinite;
            }
        }
    }
    return Outcome::Played;
}

}  // namespace combined
