/*
 * Enters the interface components into the type registry, each under a string name with its base
 * and the fields and methods reachable by name. Every chain describes one type, and a limit such
 * as Range or AtLeast belongs to the field named just before it, so the order inside a chain
 * matters.
 */
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/AnchoredRect.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "framework/ScriptBase.h"
#include "game/ui/CoinTween.h"
#include "game/ui/CollectableUIAnim.h"
#include "game/ui/HudArt.h"
#include "game/ui/LevelText.h"
#include "game/ui/MoneyText.h"
#include "game/ui/OtherCurrencyText.h"
#include "game/ui/SettingsPanel.h"
#include "game/ui/SimpleCanvasGroupFade.h"
#include "game/ui/UIProgress.h"
#include "game/ui/UiAreaTypes.h"

namespace game {

void RegisterUiTypes() {
    // Taken by reference, so that the registrations land in the shared registry and not in a local
    // copy.
    auto& r = engine::TypeRegistry::Get();
    // The strings are independent of the C++ names: renaming a member leaves its registered name
    // as it was until the string is edited too. Range limits offset alone.
    r.Register<LevelText>("LevelText")
        .Base<OrvGameBase::ScriptBase>()
        .Field("offset", &LevelText::offset)
        .Range(0, 1000)
        .Field("setLevelOn", &LevelText::setLevelOn)
        .Field("addStages", &LevelText::addStages)
        .Field("prefix", &LevelText::prefix)
        .Method("SetLevel", &LevelText::SetLevel);
    r.Register<MoneyText>("MoneyText")
        .Base<OrvGameBase::ScriptBase>()
        .Method("UpdateUI", &MoneyText::UpdateUI);
    r.Register<OtherCurrencyText>("OtherCurrencyText")
        .Base<OrvGameBase::ScriptBase>()
        .Method("UpdateUI", &OtherCurrencyText::UpdateUI);
    // beginDistance is public but left out, since OnStart measures it and would overwrite a value
    // set earlier. trackObject is listed because OnStart keeps one that is already set and
    // searches only when it is empty.
    r.Register<UIProgress>("UIProgress")
        .Base<OrvGameBase::ScriptBase>()
        .Field("playerIndicator", &UIProgress::playerIndicator)
        .Field("beginPos", &UIProgress::beginPos)
        .Field("endPos", &UIProgress::endPos)
        .Field("fillImage", &UIProgress::fillImage)
        .Field("fillBegin", &UIProgress::fillBegin)
        .Field("fillMax", &UIProgress::fillMax)
        .Field("trackObject", &UIProgress::trackObject)
        .Field("endPoint", &UIProgress::endPoint)
        .Method("PlayerUpdate", &UIProgress::PlayerUpdate)
        .Method("Stop", &UIProgress::Stop);
    // delay and duration each carry their own lower limit, with 0 itself allowed; a field inserted
    // between one of them and its AtLeast would take over the limit. beginScale has none.
    r.Register<CollectableUIAnim>("CollectableUIAnim")
        .Base<OrvGameBase::ScriptBase>()
        .Field("source", &CollectableUIAnim::source)
        .Field("target", &CollectableUIAnim::target)
        .Field("beginScale", &CollectableUIAnim::beginScale)
        .Field("playOn", &CollectableUIAnim::playOn)
        .Field("delay", &CollectableUIAnim::delay)
        .AtLeast(0)
        .Field("duration", &CollectableUIAnim::duration)
        .AtLeast(0)
        .Method("PlayAnim", &CollectableUIAnim::PlayAnim);
    // Only the name and the base are entered, so no field or method of it can be reached through
    // the registry from here.
    r.Register<CoinTween>("CoinTween").Base<OrvGameBase::ScriptBase>();
    r.Register<SimpleCanvasGroupFade>("SimpleCanvasGroupFade")
        .Base<OrvGameBase::ScriptBase>()
        .Field("deactivateIfAlpha0", &SimpleCanvasGroupFade::deactivateIfAlpha0)
        .Method("SimpleFadeTo1", &SimpleCanvasGroupFade::SimpleFadeTo1)
        .Method("SimpleFadeTo1Fixed", &SimpleCanvasGroupFade::SimpleFadeTo1Fixed)
        .Method("SimpleFadeTo0", &SimpleCanvasGroupFade::SimpleFadeTo0)
        .Method("SimpleFadeTo0Fixed", &SimpleCanvasGroupFade::SimpleFadeTo0Fixed)
        .Method("SimpleFadeTo0WithClick", &SimpleCanvasGroupFade::SimpleFadeTo0WithClick);
    r.Register<SettingsPanel>("SettingsPanel")
        .Base<OrvGameBase::ScriptBase>()
        .Field("panel", &SettingsPanel::panel)
        .Field("soundLabel", &SettingsPanel::soundLabel)
        .Field("hapticsLabel", &SettingsPanel::hapticsLabel)
        .Method("Open", &SettingsPanel::Open)
        .Method("Close", &SettingsPanel::Close)
        .Method("ToggleSound", &SettingsPanel::ToggleSound)
        .Method("ToggleHaptics", &SettingsPanel::ToggleHaptics);
    // HudArt enters itself through its own static function, so changes to what it registers are
    // made there, but it still depends on this call.
    HudArt::Register();
}

}  // namespace game
