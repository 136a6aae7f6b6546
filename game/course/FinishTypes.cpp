/*
 * Describes the types of the level finish to the type registry, one chained expression per type.
 * Each chain opens with Register and adds members by text name and member pointer; a limit such as
 * AtLeast or IndexInto follows the field it belongs to, so moving a Field call means moving its
 * limit along with it. The chains share nothing but the registry reference and refer to no type
 * registered in another chain, apart from the common base ScriptBase.
 */
#include "engine/core/Reflection.h"
#include "engine/render/ParticleBurst.h"
#include "engine/ui/TextLabel.h"
#include "framework/ScriptBase.h"
#include "game/course/CourseAreaTypes.h"
#include "game/course/Dollars.h"
#include "game/course/FinishLine.h"
#include "game/course/MannequinController.h"
#include "game/course/MannequinList.h"
#include "game/course/MaskLevelMoney.h"
#include "game/course/MaskSeller.h"
#include "game/course/TempMoneyText.h"
#include "game/course/ThiefController.h"
#include "game/course/TowerFinish.h"
#include "game/mask/Collectable.h"

namespace game {

void RegisterFinishTypes() {
    using OrvGameBase::ScriptBase;
    auto& r = engine::TypeRegistry::Get();
    r.Register<Dollars>("Dollars")
        .Field("amount", &Dollars::amount)
        .AtLeast(0)
        .Field("particle", &Dollars::particle);
    r.Register<MaskLevelMoney>("MaskLevelMoney")
        .Base<ScriptBase>()
        .Method("AddLocalMoney", &MaskLevelMoney::AddLocalMoney);
    // AtLeast stands behind moveDuration and so concerns the duration alone; the two positions
    // carry no limit and may be negative.
    r.Register<MaskSeller>("MaskSeller")
        .Base<ScriptBase>()
        .Field("beginPos", &MaskSeller::beginPos)
        .Field("targetPos", &MaskSeller::targetPos)
        .Field("moveDuration", &MaskSeller::moveDuration)
        .AtLeast(0);
    r.Register<TempMoneyText>("TempMoneyText")
        .Base<ScriptBase>()
        .Field("moneyText", &TempMoneyText::moneyText)
        .Method("UpdateUI", &TempMoneyText::UpdateUI);
    // Of these three fields the trigger handler uses finishCam alone; the other two are scene data
    // that crossing the line does not touch.
    r.Register<FinishLine>("FinishLine")
        .Base<ScriptBase>()
        .Field("mannequinList", &FinishLine::mannequinList)
        .Field("finishCam", &FinishLine::finishCam)
        .Field("stackEnabled", &FinishLine::stackEnabled);
    // The order inside both lists matters, since places are handed out from the front. `count` is
    // progress and not a size: it tells how many places GiveMeMixed has given away.
    r.Register<MannequinList>("MannequinList")
        .Field("rightMannequins", &MannequinList::rightMannequins)
        .Field("leftMannequins", &MannequinList::leftMannequins)
        .Field("count", &MannequinList::count);
    // TakeMaskToHand and PlaceTheMaskToHead are registered because events of the take animation
    // call them; without those calls a claimed mask would reach neither hand nor head. The zero
    // limit on extraDollars keeps the bonus from lowering the payout, which is the mask's value
    // plus this amount.
    r.Register<MannequinController>("MannequinController")
        .Base<ScriptBase>()
        .Field("handTarget", &MannequinController::handTarget)
        .Field("headTarget", &MannequinController::headTarget)
        .Field("mask", &MannequinController::mask)
        .Field("offset", &MannequinController::offset)
        .Field("extraDollars", &MannequinController::extraDollars)
        .AtLeast(0)
        .Field("isThief", &MannequinController::isThief)
        .Method("TakeMaskToHand", &MannequinController::TakeMaskToHand)
        .Method("PlaceTheMaskToHead", &MannequinController::PlaceTheMaskToHead);
    // Registered by name alone, with no base, fields or methods listed.
    r.Register<ThiefController>("ThiefController");
    // IndexInto ties previousHighScoreIndex to the list registered as "towerCubes". The link is a
    // string, so renaming that field here means changing both places.
    r.Register<TowerFinish>("TowerFinish")
        .Base<ScriptBase>()
        .Field("hand", &TowerFinish::hand)
        .Field("handTarget", &TowerFinish::handTarget)
        .Field("towerCam", &TowerFinish::towerCam)
        .Field("dollarParent", &TowerFinish::dollarParent)
        .Field("lowestCube", &TowerFinish::lowestCube)
        .Field("highestCube", &TowerFinish::highestCube)
        .Field("lowestScore", &TowerFinish::lowestScore)
        .Field("highestScore", &TowerFinish::highestScore)
        .Field("interval", &TowerFinish::interval)
        .Field("towerCubes", &TowerFinish::towerCubes)
        .Field("highScoreCube", &TowerFinish::highScoreCube)
        .Field("highScoreCam", &TowerFinish::highScoreCam)
        .Field("dollarPositionOffset", &TowerFinish::dollarPositionOffset)
        .Field("newHighScoreSet", &TowerFinish::newHighScoreSet)
        .Field("previousHighScoreIndex", &TowerFinish::previousHighScoreIndex)
        .IndexInto("towerCubes", true)
        .Field("mannequinList", &TowerFinish::mannequinList)
        .Method("BeginMovement", &TowerFinish::BeginMovement)
        .Method("LevelEnd", &TowerFinish::LevelEnd)
        .Method("ShowHighScoreCam", &TowerFinish::ShowHighScoreCam);
}

}  // namespace game
