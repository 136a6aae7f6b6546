/*
 * Publishes the tween selector enums to the type registry as name and number pairs, one
 * RegisterEnum call per enum.
 */
#include "engine/tween/TweenTypes.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/tween/Ease.h"

namespace engine {

void RegisterTweenEnums() {
    auto& r = TypeRegistry::Get();
    std::vector<std::pair<std::string, int>> eases;
    // Relies on Ease values running from 0 without gaps and on InOutBounce being the last; an ease
    // placed after it would not be registered.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i)
        eases.emplace_back(EaseCurves::Name(static_cast<Ease>(i)), i);
    r.RegisterEnum<Ease>("Ease", std::move(eases));
    // These numbers must equal the enumerators in the header, because scene data stores the
    // number.
    r.RegisterEnum<LoopType>("LoopType", {{"Restart", 0}, {"Yoyo", 1}, {"Incremental", 2}});
    r.RegisterEnum<TweenUpdate>("TweenUpdate", {{"Frame", 0}, {"PhysicsStep", 1}, {"Unscaled", 2}});
    r.RegisterEnum<RotateMode>("RotateMode", {{"Shortest", 0}, {"Plain", 1}});
    r.RegisterEnum<PathType>("PathType", {{"Straight", 0}, {"CatmullRom", 1}, {"CubicBezier", 2}});
    r.RegisterEnum<PathMode>(
        "PathMode", {{"Ignore", 0}, {"Full3D", 1}, {"TopDown2D", 2}, {"Sidescroller2D", 3}});
}

}  // namespace engine
