#pragma once
// Analytics: turns the level and ad events of the bus into reports to the game-analytics
// service (progression and ad events) and the publisher's SDK (level started, completed,
// failed), and formats level numbers for them. One instance lives on "Orv Extensions"; first
// wins (a second destroys itself when it is created). The reports of a level carry the number
// of the last LevelBegin, not the stored level, which has already advanced when a level ends.
#include <string>

#include "engine/core/Arg.h"
#include "framework/ScriptBase.h"

namespace engine {
enum class AdAction;
enum class AdType;
}  // namespace engine

namespace game {

class Analytics : public OrvGameBase::ScriptBase {
public:
    static int activeLevel;
    static int activeStage;
    // The number of the bonus stage being played (1 after the fourth level, ...), 0 in a level.
    static int activeBonus;
    // Stage number of the last stage-start report; the network-name field of ad events.
    int customStageBasedEventNumber = 0;

    void LogLevelStart(const engine::Arg& obj);
    void LogLevelSuccess(const engine::Arg& obj);
    void LogLevelFail(const engine::Arg& obj);
    void LogInsterstitialShown(const engine::Arg& obj);
    void LogRewardedShown(const engine::Arg& obj);
    void LogRewardedComplete(const engine::Arg& obj);
    void LogRewardedFail(const engine::Arg& obj);
    void LogStageStart(const engine::Arg& obj);
    void LogStageSuccess(const engine::Arg& obj);
    void LogStageFail(const engine::Arg& obj);

    // 7 -> "00007"; -5 -> "-00005"; 123456 -> "123456".
    static std::string GetLevelNumber(int level);
    // 7 -> "level_00007".
    static std::string GetLevelString(int level);
    // activeLevel 7 -> "level_007".
    static std::string GetLevelString3Digits();
    // activeStage 0 -> "stage_0".
    static std::string GetStageString();
    // stored level x 1000 + activeStage.
    static int GetCombinedLevelNumber();
    // The placement field of an ad event: the argument when it is a string, else "undefined".
    static std::string PlacementOf(const engine::Arg& obj);
    // The progression name of what is played: the padded level number, or "bonus_" and the
    // padded bonus stage number while the cycle plays a bonus stage.
    static std::string ProgressionName();

    void OnCreate() override;
    void OnEnabled() override;

private:
    void AdEvent(engine::AdAction action, engine::AdType type, const engine::Arg& obj);
    static bool isConstructed;
    // Registers the statics above with the run's state (framework/RunState.h).
    static const bool runStateOwned;
    bool isDuplicate_ = false;
};

}  // namespace game
