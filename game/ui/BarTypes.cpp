/*
 * Enters CustomBar in the engine's type registry, pairing text names with its fields and methods
 * so that they can be reached by name.
 */
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/AnchoredRect.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "framework/ScriptBase.h"
#include "framework/TapTiming.h"
#include "game/ui/CustomBar.h"
#include "game/ui/UiAreaTypes.h"

namespace game {

void RegisterBarTypes() {
    auto& r = engine::TypeRegistry::Get();
    // StopOnZero and stopOnZero differ only in the first letter: the field is the flag, the method
    // sets it to true. SetCalculations and SetEvent are not in this list, so a caller has to use
    // them from C++. Of the fields, CustomBar::CheckFields demands tapTiming, both point
    // transforms, compliment and tapTo; the others may stay empty.
    r.Register<CustomBar>("CustomBar")
        .Base<OrvGameBase::ScriptBase>()
        .Field("beginAnchorPos", &CustomBar::beginAnchorPos)
        .Field("endAnchorPos", &CustomBar::endAnchorPos)
        .Field("point1Transform", &CustomBar::point1Transform)
        .Field("point2Transform", &CustomBar::point2Transform)
        .Field("tapTiming", &CustomBar::tapTiming)
        .Field("stopOnZero", &CustomBar::stopOnZero)
        .Field("red", &CustomBar::red)
        .Field("yellow", &CustomBar::yellow)
        .Field("green", &CustomBar::green)
        .Field("pointer", &CustomBar::pointer)
        .Field("compliment", &CustomBar::compliment)
        .Field("tapTo", &CustomBar::tapTo)
        .Field("blackBG", &CustomBar::blackBG)
        .Method("SetBarPosition", &CustomBar::SetBarPosition)
        .Method("SetTapTimingValue", &CustomBar::SetTapTimingValue)
        .Method("SetText", &CustomBar::SetText)
        .Method("StartOver", &CustomBar::StartOver)
        .Method("StopOnZero", &CustomBar::StopOnZero)
        .Method("Show", &CustomBar::Show)
        .Method("Hide", &CustomBar::Hide)
        .Method("HideTapTo", &CustomBar::HideTapTo)
        .Method("DecisionComplete", &CustomBar::DecisionComplete);
}

}  // namespace game
