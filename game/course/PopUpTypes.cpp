/*
 * Enters six course types in the engine's type registry, tying each to a string name, its
 * ScriptBase base and chosen members. Each statement is one chain, whose calls apply to the type
 * opened by its Register call. The names given as strings are separate from the C++ identifiers,
 * so renaming a member in code leaves its string as it was.
 */
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "framework/ScriptBase.h"
#include "game/course/CourseAreaTypes.h"
#include "game/course/DiamondUIAnim.h"
#include "game/course/NewItemTextController.h"
#include "game/course/UITutorial.h"
#include "game/course/VirtualCameraController.h"
#include "game/course/VirtualCameraRemoteConfigure.h"
#include "game/course/VirtualCameraTargetSetter.h"

namespace game {

void RegisterPopUpTypes() {
    auto& r = engine::TypeRegistry::Get();
    r.Register<NewItemTextController>("NewItemTextController")
        .Base<OrvGameBase::ScriptBase>()
        .Field("offset", &NewItemTextController::offset)
        .Field("texts", &NewItemTextController::texts)
        .Field("index", &NewItemTextController::index)
        .Method("AddFirstEvent", &NewItemTextController::AddFirstEvent)
        .Method("Show", &NewItemTextController::Show);
    r.Register<DiamondUIAnim>("DiamondUIAnim")
        .Base<OrvGameBase::ScriptBase>()
        .Field("uiIcon", &DiamondUIAnim::uiIcon)
        .Field("beginScale", &DiamondUIAnim::beginScale)
        .Method("PlayAnim", &DiamondUIAnim::PlayAnim);
    r.Register<VirtualCameraController>("VirtualCameraController")
        .Base<OrvGameBase::ScriptBase>()
        .Field("beginCam", &VirtualCameraController::beginCam)
        .Method("DisableBeginCam", &VirtualCameraController::DisableBeginCam);
    // AtLeast(0) follows holdSeconds in the chain and belongs to that field; a field inserted
    // between the two would take over the lower bound.
    r.Register<VirtualCameraTargetSetter>("VirtualCameraTargetSetter")
        .Base<OrvGameBase::ScriptBase>()
        .Field("targetTag", &VirtualCameraTargetSetter::targetTag)
        .Field("holdScreenY", &VirtualCameraTargetSetter::holdScreenY)
        .Field("holdSeconds", &VirtualCameraTargetSetter::holdSeconds)
        .AtLeast(0)
        .Method("UnsetTarget", &VirtualCameraTargetSetter::UnsetTarget);
    r.Register<VirtualCameraRemoteConfigure>("VirtualCameraRemoteConfigure")
        .Base<OrvGameBase::ScriptBase>()
        .Method("Set", &VirtualCameraRemoteConfigure::Set);
    // Hide is also the bus handler that UITutorial attaches in code, and isShown is the flag its
    // OnEnabled reads to switch the object off.
    r.Register<UITutorial>("UITutorial")
        .Base<OrvGameBase::ScriptBase>()
        .Field("isShown", &UITutorial::isShown)
        .Method("Hide", &UITutorial::Hide);
}

}  // namespace game
