#pragma once
// GameLoop: the entry of the game's own logic, one per level scene. It picks and loads the
// scene of the stored level, starts the process-wide services once, tunes rendering for weak
// devices, migrates old saves, begins the level, raises LATE_UPDATE after every frame, and
// offers the level flow (end, fail, restart, next, load a level) and the stored progress and
// currencies as static operations. Every stored value is read from and written to the prefs
// store at once; nothing is cached.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Object.h"
#include "framework/ScriptBase.h"

namespace engine {
class Camera;
class PrefsStore;
class SceneObject;
}  // namespace engine

namespace game {

class GameLoop : public OrvGameBase::ScriptBase {
public:
    // ---- set in the scene ----
    std::vector<std::string> excludeLevels;
    engine::AssetRef attributionObject;
    engine::AssetRef gameAnalyticsObject;
    engine::AssetRef marketingObject;
    engine::Ref<engine::SceneObject> eventSystem;
    bool useStages = false;
    bool dontLoadAutoLevel = false;

    // ---- process-wide ----
    static GameLoop* Instance;
    static engine::Ref<engine::Camera> MainCamera;
    static int CurrentLevelCount;
    static bool DisableThemeByLevel;
    static bool PassWithoutUI;
    static bool IsLastStagePlayed;
    static bool Rewind;
    static int CoinsCollectedInLevel;
    static int CoinsEarnedInLevel;

    // ---- stored progress and settings ----
    static int Level();
    static void SetLevel(int value);
    static int Stage();
    static void SetStage(int value);
    static std::string PlayerName();
    static void SetPlayerName(const std::string& value);
    static int Coin();
    static void SetCoin(int value);
    static int OtherCurrency();
    static void SetOtherCurrency(int value);
    static int HighScore();
    static void SetHighScore(int value);
    // Stores `score` if it beats the stored high score (read and written in one transaction);
    // true when it did.
    static bool RaiseHighScore(int score);
    static bool SoundEnabled();
    static void SetSoundEnabled(bool value);
    static bool HapticEnabled();
    static void SetHapticEnabled(bool value);

    // ---- currencies ----
    static constexpr const char* kCoinKey = "CurrentCoin";
    static constexpr const char* kOtherCurrencyKey = "OtherCurrency";
    static void AddCoin(int amount, bool invokeEvent);
    static void SpendCoin(int amount, bool invokeEvent);
    static void CollectCoin(const engine::Arg& o);
    static void AddOtherCurrency(int amount, bool invokeEvent);
    static void SpendOtherCurrency(int amount, bool invokeEvent);
    static void CollectOtherCurrency(const engine::Arg& o);

    // ---- level flow ----
    static void LoadLevel();
    static void LoadSpecificLevel(int level);
    static void NextLevel();
    static void PreviousLevel();
    static int GetSceneIndex(int sceneIndex);
    static int GetUsableSceneCount();
    static void LevelBegin(const engine::Arg& obj);
    static void StageBegin(const engine::Arg& obj);
    static void LevelEnd(const engine::Arg& obj);
    static void StageEnd(const engine::Arg& obj);
    static void LevelFail(const engine::Arg& obj);
    static void StageFail(const engine::Arg& obj);
    static void LevelRestart(const engine::Arg& obj);
    static void SetSpeed();

    // ---- instance operations ----
    void CheckEventSystem();
    void LocalGameEnd();
    void ResetStatics();
    void SetThemeByLevel() {}
    void SetTheme(int /*theme*/) {}
    int GetTheme() const { return 0; }
    void SetRenderScale() {}
    void InitUsableScenes();

    // ---- the bonus stage in the cycle ----
    // After every kBonusEvery-th level the cycle plays the bonus stage once, then goes on
    // with the next level. The stored count of bonus stages played is set against the number
    // the stored level has reached, so one write moves the cycle on at each step and a
    // restart anywhere resumes it without skipping or repeating a stop.
    static constexpr int kBonusEvery = 4;
    static constexpr const char* kBonusScene = "Bonus";
    static constexpr const char* kBonusPlayedKey = "BonusStagesPlayed";
    // Bonus stages the stored level has reached (one after each kBonusEvery levels).
    static int BonusStagesReached();
    static int BonusStagesPlayed();
    static bool BonusDue();
    // True while the bonus stage is played as the cycle's stop (not opened for itself).
    static bool InCycleBonus() { return CycleBonus; }
    // Stores the level to play as a jump from outside the cycle (a designer's or a tool's
    // choice): the cycle goes on from there owing no bonus stage.
    static void JumpToLevel(int level);
    // The build index the cycle plays now: the bonus stage when one is due, else the level's.
    static int CycleSceneIndex();
    // Pays what the bonus stage won. In the cycle the pay and the step past the bonus stage
    // are one store transaction: a process stopped at any point before the next level either
    // never paid and plays the bonus stage again, or has both, never the pay twice. Opened
    // for itself, the bonus stage pays its practice copy.
    static void PayBonusStage(int coins, int gems);
    // Plays again the stop of the cycle just finished (REPLAY on its success screen): the
    // bonus stage once more when it was the bonus stage reached at `level`, else `level`.
    static void ReplayStop(int level, bool bonusStage);

    // The build indexes of the level scenes (empty before they were listed).
    static const std::vector<int>& UsableSceneList();
    // True while a scene outside the level list is played for itself (the playground, the
    // showcase, the demos): its level flow and currencies work on a scratch copy of the stored
    // progress, so nothing it pays or ends reaches the player's saved level, coins or score.
    static bool InPracticeScene() { return PracticeProgress != nullptr; }
    // Adds stored keys of another part of the game that a practice copy takes along besides
    // the progress (what the shop sells is owned in practice too); `keys` is asked at every
    // copy. Made once per process, while statics are initialised; returns true.
    static bool CopyIntoPractice(std::vector<std::string> (*keys)());

    void OnCreate() override;
    void OnStart() override;
    void OnAfterFrame() override;
    void OnDestroyed() override;

private:
    void StartServicesOnce();
    void ApplyLowMemoryResolution();
    void MigrateVersion();
    void MigrateStoredLevel();

    // True when this scene stays open outside the level list, so it plays on a copy of the
    // progress: it does not hand over to the stored level, and it is not in the process's list
    // or its own list leaves it out.
    bool PlaysForItself() const;
    bool Excludes(const std::string& sceneName) const;
    void StartPractice();
    // First start of a process: a store from before the bonus stage owes none.
    static void StartBonusCount();
    static int BonusSceneIndex();
    static bool CycleBonus;

    static bool isExtrasLoaded;
    static std::optional<std::vector<int>> UsableScenes;
    static std::unique_ptr<engine::PrefsStore> PracticeProgress;
    // Registers the statics above with the run's state (framework/RunState.h).
    static const bool runStateOwned;
    friend engine::PrefsStore& ProgressStore();
};

}  // namespace game
