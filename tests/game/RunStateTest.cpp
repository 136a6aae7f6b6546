/*
 * Holds the registry of process-wide statics, RunState, against a hand-written table with one row
 * per static. A row can move its static off the start value and can tell whether it is back there.
 * The tests use the table in three ways: its names must match the registered names, a full reset
 * must undo every row, and a scene reset must undo only the entries registered with the scene
 * lifetime. Since the statics outlive a test, the fixture resets them before and after each one. A
 * static that is newly registered needs a row here, or a place in kPrivate when a test cannot
 * reach it.
 */
#include "framework/RunState.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "framework/MultiTouchHandler.h"
#include "framework/TimeControl.h"
#include "framework/TimeController.h"
#include "framework/TouchController.h"
#include "game/course/DiamondUIAnim.h"
#include "game/course/MaskLevelController.h"
#include "game/course/MaskLevelMoney.h"
#include "game/course/NewItemTextController.h"
#include "game/course/OrvEventTrigger.h"
#include "game/flow/Ads.h"
#include "game/flow/Analytics.h"
#include "game/flow/CommonAudio.h"
#include "game/flow/GameLoop.h"
#include "game/flow/Notifications.h"
#include "game/flow/OrvRemoteConfig.h"
#include "game/flow/ReviewPopUp.h"
#include "game/mask/AutoIndex.h"
#include "game/mask/Collector.h"
#include "game/mask/MaskStateBehaviour.h"
#include "game/mask/PlayerController.h"
#include "game/mask/RobotStateBehaviour.h"
#include "game/mask/Throwables.h"
#include "game/motion/CharSelector.h"
#include "game/motion/CharacterSetter.h"
#include "game/motion/SimpleTween.h"
#include "game/motion/WaypointFollower.h"
#include "game/ui/CollectableUIAnim.h"
#include "game/ui/CustomBar.h"
#include "game/ui/SuccessUI.h"
#include "tests/support/TestWorld.h"

namespace {

using namespace game;
using OrvGameBase::MultiTouchHandler;
using OrvGameBase::RunState;
using OrvGameBase::TimeControl;
using OrvGameBase::TouchController;

// A non-null address to plant in the instance pointers; never followed.
template <class T>
T* Planted() {
    // The byte is static so that its address stays valid after the call, and each T gets a byte of
    // its own. No T is ever constructed there, so the pointer may only be compared with null; a
    // reset has to drop it without touching what it points to.
    static unsigned char storage;
    return reinterpret_cast<T*>(&storage);
}

// Each static a run owns: how a test moves it off its start, and whether it is at the start
// a fresh process has.
struct Row {
    // Must equal the registered name letter for letter, because the tests match rows to registry
    // entries by this string alone. It also labels the failure messages.
    const char* name;
    // Has to write a value different from the start value, otherwise the row could not show that a
    // reset did anything. It is a std::function rather than a plain function pointer because some
    // rows capture an object or a vector.
    std::function<void()> plant;
    // Compares with a start value written out here instead of asking RunState for it, so a wrong
    // value in the registration is caught as well. Changing a default in the game means changing
    // it here too: CurrentLevelCount, for example, is expected to be 12 and RequestReviewLevel
    // 2147483647.
    std::function<bool()> atStart;
};

// Gives each test a world of its own and statics at their start. The rows refer to objects in that
// world, so they are only usable while the fixture lives.
class RunStateTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the reset comes after the world exists and also
    // clears anything its construction left in the statics.
    RunStateTest() { RunState::ResetAll(); }
    // This body runs before the world member is destroyed, so references to the planted camera,
    // components and objects are dropped while those still exist. It also keeps the made-up
    // addresses from reaching the next test in the process.
    ~RunStateTest() override { RunState::ResetAll(); }

    // Building the table plants nothing by itself; each row waits for its plant to be called.
    // Every call adds another "Planted" object to the world, so a test that plants and then checks
    // should keep one result and use it for both steps.
    std::vector<Row> Rows() {
        // Statics that are read back through Get() are given real components or objects from the
        // world, while those that are plain pointers get a Planted address. The lambdas capture
        // these pointers by value, so they do not depend on the locals of this method.
        engine::SceneObject* o = world.Create("Planted");
        engine::Camera* camera = o->AddComponent<engine::Camera>();
        auto* timeController = o->AddComponent<OrvGameBase::TimeController>();
        auto* throwables = o->AddComponent<Throwables>();
        // No component is zero, so a reset that cleared only one or two of them would still differ
        // from Vec3(0.0f) and fail.
        const engine::Vec3 far(3.0f, -2.0f, 7.0f);
        // Both components are non-zero for the same reason, here against Vec2(0.0f).
        const engine::Vec2 farScreen(40.0f, 90.0f);
        // Each row reads name, plant, atStart. Flags that start true, such as AdsEnabled,
        // SendNotification1Day and IsTouchEnabled, are planted false, and numbers that do not
        // start at zero are checked against their own start, such as 30 for
        // InterstitialTimeInterval and 1.0 for GlobalGameSpeed.
        return {
            {"GameLoop::Instance", [] { GameLoop::Instance = Planted<GameLoop>(); },
             [] { return GameLoop::Instance == nullptr; }},
            {"GameLoop::MainCamera", [camera] { GameLoop::MainCamera = camera; },
             [] { return GameLoop::MainCamera.Get() == nullptr; }},
            {"GameLoop::CurrentLevelCount", [] { GameLoop::CurrentLevelCount = 3; },
             [] { return GameLoop::CurrentLevelCount == 12; }},
            {"GameLoop::DisableThemeByLevel", [] { GameLoop::DisableThemeByLevel = true; },
             [] { return !GameLoop::DisableThemeByLevel; }},
            {"GameLoop::PassWithoutUI", [] { GameLoop::PassWithoutUI = true; },
             [] { return !GameLoop::PassWithoutUI; }},
            {"GameLoop::IsLastStagePlayed", [] { GameLoop::IsLastStagePlayed = true; },
             [] { return !GameLoop::IsLastStagePlayed; }},
            {"GameLoop::Rewind", [] { GameLoop::Rewind = true; }, [] { return !GameLoop::Rewind; }},
            {"GameLoop::CoinsCollectedInLevel", [] { GameLoop::CoinsCollectedInLevel = 9; },
             [] { return GameLoop::CoinsCollectedInLevel == 0; }},
            {"GameLoop::CoinsEarnedInLevel", [] { GameLoop::CoinsEarnedInLevel = 9; },
             [] { return GameLoop::CoinsEarnedInLevel == 0; }},
            {"OrvRemoteConfig::InterstitialTimeInterval",
             [] { OrvRemoteConfig::InterstitialTimeInterval = 5; },
             [] { return OrvRemoteConfig::InterstitialTimeInterval == 30; }},
            {"OrvRemoteConfig::InterstitialFrequency",
             [] { OrvRemoteConfig::InterstitialFrequency = 4; },
             [] { return OrvRemoteConfig::InterstitialFrequency == 1; }},
            {"OrvRemoteConfig::InterstitialDependency",
             [] { OrvRemoteConfig::InterstitialDependency = OrvRemoteConfig::AdDependency::OR; },
             [] {
                 // AND is the start value, so the row plants OR; planting AND would leave the
                 // static where it was and trip the check that each plant moves something.
                 return OrvRemoteConfig::InterstitialDependency ==
                        OrvRemoteConfig::AdDependency::AND;
             }},
            {"OrvRemoteConfig::InterstitialFirstShowAt",
             [] { OrvRemoteConfig::InterstitialFirstShowAt = 6; },
             [] { return OrvRemoteConfig::InterstitialFirstShowAt == 0; }},
            {"OrvRemoteConfig::InterstitialResetOnRewardedShow",
             [] { OrvRemoteConfig::InterstitialResetOnRewardedShow = false; },
             [] { return OrvRemoteConfig::InterstitialResetOnRewardedShow; }},
            {"OrvRemoteConfig::AdsEnabled", [] { OrvRemoteConfig::AdsEnabled = false; },
             [] { return OrvRemoteConfig::AdsEnabled; }},
            {"OrvRemoteConfig::ReviewMode", [] { OrvRemoteConfig::ReviewMode = true; },
             [] { return !OrvRemoteConfig::ReviewMode; }},
            {"OrvRemoteConfig::RequestReviewLevel", [] { OrvRemoteConfig::RequestReviewLevel = 3; },
             [] { return OrvRemoteConfig::RequestReviewLevel == 2147483647; }},
            {"OrvRemoteConfig::SendNotification1Day",
             [] { OrvRemoteConfig::SendNotification1Day = false; },
             [] { return OrvRemoteConfig::SendNotification1Day; }},
            {"OrvRemoteConfig::GlobalGameSpeed", [] { OrvRemoteConfig::GlobalGameSpeed = 2.5f; },
             [] { return OrvRemoteConfig::GlobalGameSpeed == 1.0f; }},
            {"OrvRemoteConfig::UseCustomVirtualCam",
             [] { OrvRemoteConfig::UseCustomVirtualCam = true; },
             [] { return !OrvRemoteConfig::UseCustomVirtualCam; }},
            {"OrvRemoteConfig::VirtualCamAngles", [] { OrvRemoteConfig::VirtualCamAngles = "1"; },
             [] { return !OrvRemoteConfig::VirtualCamAngles; }},
            {"OrvRemoteConfig::VirtualCamOffset", [] { OrvRemoteConfig::VirtualCamOffset = "1"; },
             [] { return !OrvRemoteConfig::VirtualCamOffset; }},
            {"OrvRemoteConfig::VirtualCamOtherValues",
             [] { OrvRemoteConfig::VirtualCamOtherValues = "1"; },
             [] { return !OrvRemoteConfig::VirtualCamOtherValues; }},
            {"Ads::InterstitialPassCount", [] { Ads::InterstitialPassCount = 2; },
             [] { return Ads::InterstitialPassCount == 0; }},
            {"Ads::InterstitialLastShown", [] { Ads::InterstitialLastShown = 12.5; },
             [] { return Ads::InterstitialLastShown == 0.0; }},
            {"Ads::InterstitialCallBack", [] { Ads::InterstitialCallBack = [](bool) {}; },
             [] { return !Ads::InterstitialCallBack; }},
            {"Ads::RewardedCallBack", [] { Ads::RewardedCallBack = [](bool) {}; },
             [] { return !Ads::RewardedCallBack; }},
            {"Ads::LastPlacement", [] { Ads::LastPlacement = "shop"; },
             [] { return !Ads::LastPlacement; }},
            {"Analytics::activeLevel", [] { Analytics::activeLevel = 4; },
             [] { return Analytics::activeLevel == 0; }},
            {"Analytics::activeStage", [] { Analytics::activeStage = 4; },
             [] { return Analytics::activeStage == 0; }},
            {"Analytics::activeBonus", [] { Analytics::activeBonus = 4; },
             [] { return Analytics::activeBonus == 0; }},
            {"CommonAudio::_Instance", [] { CommonAudio::_Instance = Planted<CommonAudio>(); },
             [] { return CommonAudio::_Instance == nullptr; }},
            {"Notifications::Instance", [] { Notifications::Instance = Planted<Notifications>(); },
             [] { return Notifications::Instance == nullptr; }},
            {"ReviewPopUp::_Instance", [] { ReviewPopUp::_Instance = Planted<ReviewPopUp>(); },
             [] { return ReviewPopUp::_Instance == nullptr; }},
            {"AutoIndex::Count", [] { AutoIndex::Count = 8; },
             [] { return AutoIndex::Count == 0; }},
            {"MaskStateBehaviour::IsPlaying", [] { MaskStateBehaviour::IsPlaying = true; },
             [] { return !MaskStateBehaviour::IsPlaying; }},
            {"MaskStateBehaviour::TriggerAutoIndex",
             [] { MaskStateBehaviour::TriggerAutoIndex = 8; },
             [] { return MaskStateBehaviour::TriggerAutoIndex == 0; }},
            {"RobotStateBehaviour::IsPlaying", [] { RobotStateBehaviour::IsPlaying = true; },
             [] { return !RobotStateBehaviour::IsPlaying; }},
            {"PlayerController::ExtraForwardMultiplier",
             [] { PlayerController::ExtraForwardMultiplier = 0.0f; },
             [] { return PlayerController::ExtraForwardMultiplier == 1.0f; }},
            {"PlayerController::CurrentPosition",
             [far] { PlayerController::CurrentPosition = far; },
             [] { return PlayerController::CurrentPosition == engine::Vec3(0.0f); }},
            {"Collector::Collectables", [] { Collector::Collectables.emplace_back(); },
             [] { return Collector::Collectables.empty(); }},
            {"Throwables::Instance", [throwables] { Throwables::Instance = throwables; },
             [] { return Throwables::Instance.Get() == nullptr; }},
            {"OrvEventTrigger::TriggerAutoIndex", [] { OrvEventTrigger::TriggerAutoIndex = 8; },
             [] { return OrvEventTrigger::TriggerAutoIndex == 0; }},
            {"MaskLevelMoney::CurrentMoney", [] { MaskLevelMoney::CurrentMoney = 80; },
             [] { return MaskLevelMoney::CurrentMoney == 0; }},
            {"DiamondUIAnim::BeginWorldPosition",
             [far] { DiamondUIAnim::BeginWorldPosition = far; },
             [] { return DiamondUIAnim::BeginWorldPosition == engine::Vec3(0.0f); }},
            // One coin flies per burst unless a seller or a payout sets more for the next.
            {"DiamondUIAnim::InstantiateCount", [] { DiamondUIAnim::InstantiateCount = 6; },
             [] { return DiamondUIAnim::InstantiateCount == 1; }},
            {"MaskLevelController::AutoIndex", [] { MaskLevelController::AutoIndex = 5; },
             [] { return MaskLevelController::AutoIndex == 0; }},
            {"MaskLevelController::PlayerLevel", [] { MaskLevelController::PlayerLevel = 5; },
             [] { return MaskLevelController::PlayerLevel == 0; }},
            {"MaskLevelController::PlayerFailCause",
             [] { MaskLevelController::PlayerFailCause = FailCause::Blade; },
             [] { return MaskLevelController::PlayerFailCause == FailCause::Unknown; }},
            {"NewItemTextController::Position", [far] { NewItemTextController::Position = far; },
             [] { return NewItemTextController::Position == engine::Vec3(0.0f); }},
            {"CollectableUIAnim::Position", [far] { CollectableUIAnim::Position = far; },
             [] { return CollectableUIAnim::Position == engine::Vec3(0.0f); }},
            {"CustomBar::Instance", [] { CustomBar::Instance = Planted<CustomBar>(); },
             [] { return CustomBar::Instance == nullptr; }},
            {"SuccessUI::CurrentLoadedLevel", [] { SuccessUI::CurrentLoadedLevel = 7; },
             [] { return SuccessUI::CurrentLoadedLevel == 0; }},
            {"CharSelector::BeginCharacter", [o] { CharSelector::BeginCharacter = o; },
             [] { return CharSelector::BeginCharacter.Get() == nullptr; }},
            {"CharacterSetter::Instance",
             [] { CharacterSetter::Instance = Planted<CharacterSetter>(); },
             [] { return CharacterSetter::Instance == nullptr; }},
            {"CharacterSetter::CurrentChar", [o] { CharacterSetter::CurrentChar = o; },
             [] { return CharacterSetter::CurrentChar.Get() == nullptr; }},
            {"CharacterSetter::CharacterOptionClicked",
             [] { CharacterSetter::CharacterOptionClicked = true; },
             [] { return !CharacterSetter::CharacterOptionClicked; }},
            {"SimpleTween::parentTransform", [o] { SimpleTween::parentTransform = o; },
             [] { return SimpleTween::parentTransform.Get() == nullptr; }},
            {"WaypointFollower::PointIndex", [] { WaypointFollower::PointIndex = 3; },
             [] { return WaypointFollower::PointIndex == 0; }},
            {"TouchController::IsTouchEnabled", [] { TouchController::IsTouchEnabled = false; },
             [] { return TouchController::IsTouchEnabled; }},
            {"TimeControl::instance", [timeController] { TimeControl::instance = timeController; },
             [] { return TimeControl::instance.Get() == nullptr; }},
            {"MultiTouchHandler::beginPosition",
             [farScreen] { MultiTouchHandler::beginPosition = farScreen; },
             [] { return MultiTouchHandler::beginPosition == engine::Vec2(0.0f); }},
            {"MultiTouchHandler::currentPosition",
             [farScreen] { MultiTouchHandler::currentPosition = farScreen; },
             [] { return MultiTouchHandler::currentPosition == engine::Vec2(0.0f); }},
            {"MultiTouchHandler::previousPosition",
             [farScreen] { MultiTouchHandler::previousPosition = farScreen; },
             [] { return MultiTouchHandler::previousPosition == engine::Vec2(0.0f); }},
            {"MultiTouchHandler::touchEndSpeed", [] { MultiTouchHandler::touchEndSpeed = 3.0f; },
             [] { return MultiTouchHandler::touchEndSpeed == 0.0f; }},
            {"MultiTouchHandler::screenSpaceRatio",
             [] { MultiTouchHandler::screenSpaceRatio = 2.0f; },
             [] { return MultiTouchHandler::screenSpaceRatio == 0.0f; }},
        };
    }

    // Returning a set makes the order of the rows irrelevant and lets the result be compared
    // directly with the registered names.
    static std::set<std::string> Names(const std::vector<Row>& rows) {
        std::set<std::string> names;
        // The set stores its own std::string copies, so the result stays valid after a temporary
        // table, as passed by the registration test, is gone.
        for (const Row& r : rows)
            names.insert(r.name);
        return names;
    }

    // Owns the objects the rows capture. Rows() must therefore be called on a live fixture, and
    // its result must not be kept beyond the test.
    testsupport::TestWorld world;
};

// Private to their classes, so no row can plant them; they are registered like the rest.
const std::set<std::string> kPrivate = {
    "GameLoop::isExtrasLoaded", "GameLoop::CycleBonus",
    "GameLoop::UsableScenes",   "GameLoop::PracticeProgress",
    "Ads::isConstructed",       "Ads::instance",
    "Analytics::isConstructed", "OrvRemoteConfig::isConstructed",
};

// Guards the table itself: the two reset tests can only vouch for statics that have a row, so this
// one makes sure that none is left out.
TEST_F(RunStateTest, EveryRegisteredStaticHasARowAndEveryRowIsRegistered) {
    // Names are gathered from all entries whatever their lifetime, since run-long and scene-long
    // statics share one table.
    std::set<std::string> registered;
    for (const RunState::Entry& e : RunState::Entries())
        registered.insert(e.name);
    std::set<std::string> expected = Names(Rows());
    // Without these names the comparison would report the private statics as registered but
    // lacking a row.
    expected.insert(kPrivate.begin(), kPrivate.end());
    // Equality works in both directions. A static registered without a row appears only in the
    // first set, and a row whose static was never registered, or whose name is misspelt, appears
    // only in the second.
    EXPECT_EQ(registered, expected);
}

// Moves everything first and resets once, so a single ResetAll has to cope with all statics being
// off their start together.
TEST_F(RunStateTest, ResetAllPutsEveryPlantedStaticBackAtItsStart) {
    // The same rows serve the planting and the check, so both refer to the same objects in the
    // world.
    const std::vector<Row> rows = Rows();
    for (const Row& r : rows) {
        r.plant();
        // Proves that the row can fail. If the planted value equalled the start value, the check
        // after the reset would pass even for a static that the reset skips.
        EXPECT_FALSE(r.atStart()) << r.name << " did not move when planted";
    }
    // From here only the registry acts; the rows are just asked whether their static is back.
    RunState::ResetAll();
    for (const Row& r : rows)
        EXPECT_TRUE(r.atStart()) << r.name;
}

// Checks the narrower reset from both sides: scene statics must return to their start, and all
// other rows must keep what was planted.
TEST_F(RunStateTest, ResetSceneRestartsOnlyTheSceneNumberingAndMoney) {
    std::set<std::string> scene;
    for (const RunState::Entry& e : RunState::Entries()) {
        // The set comes from the lifetimes in the registry and is used again below to decide what
        // each row should show.
        if (e.lifetime == RunState::Lifetime::Scene) scene.insert(e.name);
    }
    // Spells the set out so that changing a static's lifetime fails here and has to be a
    // deliberate choice. Otherwise the loop below would simply follow the registry. Besides the
    // numbering and the money it contains ExtraForwardMultiplier, whose start is 1.0 and not zero.
    EXPECT_EQ(scene, (std::set<std::string>{
                         "AutoIndex::Count", "MaskStateBehaviour::TriggerAutoIndex",
                         "OrvEventTrigger::TriggerAutoIndex", "MaskLevelMoney::CurrentMoney",
                         "PlayerController::ExtraForwardMultiplier"}));
    const std::vector<Row> rows = Rows();
    // Statics that live longer than a scene are planted too; left at their start, they could not
    // show that the scene reset passed them by.
    for (const Row& r : rows)
        r.plant();
    RunState::ResetScene();
    // The count is 1 for a scene static and 0 for any other row. AutoIndex::Count is planted as 8
    // and must be back at 0, so both sides are true; Ads::InterstitialPassCount is planted as 2
    // and must still be 2, so both sides are false. A static reset by mistake fails just like one
    // that was forgotten.
    for (const Row& r : rows)
        EXPECT_EQ(r.atStart(), scene.count(r.name) == 1) << r.name;
}

}  // namespace
