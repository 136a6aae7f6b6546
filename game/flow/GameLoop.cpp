#include "game/flow/GameLoop.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Saturating.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenService.h"
#include "framework/EventName.h"
#include "framework/Events.h"
#include "framework/RunState.h"
#include "game/flow/Ads.h"
#include "game/flow/Analytics.h"
#include "game/flow/Notifications.h"
#include "game/flow/OrvRemoteConfig.h"
#include "game/flow/ReviewPopUp.h"
#include "game/flow/StoredChange.h"

namespace game {

using engine::Arg;
using OrvGameBase::EventName;
using OrvGameBase::Events;

GameLoop* GameLoop::Instance = nullptr;
engine::Ref<engine::Camera> GameLoop::MainCamera;
int GameLoop::CurrentLevelCount = 12;
bool GameLoop::DisableThemeByLevel = false;
bool GameLoop::PassWithoutUI = false;
bool GameLoop::IsLastStagePlayed = false;
bool GameLoop::Rewind = false;
int GameLoop::CoinsCollectedInLevel = 0;
int GameLoop::CoinsEarnedInLevel = 0;
bool GameLoop::isExtrasLoaded = false;
bool GameLoop::CycleBonus = false;
std::optional<std::vector<int>> GameLoop::UsableScenes;
std::unique_ptr<engine::PrefsStore> GameLoop::PracticeProgress;
const bool GameLoop::runStateOwned = [] {
    using OrvGameBase::RunState;
    RunState::Owns("GameLoop::Instance", Instance, nullptr);
    RunState::OwnsEmpty("GameLoop::MainCamera", MainCamera);
    RunState::Owns("GameLoop::CurrentLevelCount", CurrentLevelCount, 12);
    RunState::Owns("GameLoop::DisableThemeByLevel", DisableThemeByLevel, false);
    RunState::Owns("GameLoop::PassWithoutUI", PassWithoutUI, false);
    RunState::Owns("GameLoop::IsLastStagePlayed", IsLastStagePlayed, false);
    RunState::Owns("GameLoop::Rewind", Rewind, false);
    RunState::Owns("GameLoop::CoinsCollectedInLevel", CoinsCollectedInLevel, 0);
    RunState::Owns("GameLoop::CoinsEarnedInLevel", CoinsEarnedInLevel, 0);
    RunState::Owns("GameLoop::isExtrasLoaded", isExtrasLoaded, false);
    RunState::Owns("GameLoop::CycleBonus", CycleBonus, false);
    RunState::OwnsEmpty("GameLoop::UsableScenes", UsableScenes);
    RunState::OwnsEmpty("GameLoop::PracticeProgress", PracticeProgress);
    return true;
}();

// Progress and currencies: the practice copy while a scene outside the level list is played,
// else the stored progress.
engine::PrefsStore& ProgressStore() {
    if (GameLoop::PracticeProgress) return *GameLoop::PracticeProgress;
    return engine::Runtime::Active().Prefs();
}

namespace {
// The keys a practice scene may change without touching the player's saved progress.
constexpr const char* kProgressKeys[] = {"CurrentLevel", "CurrentStage", "CurrentCoin",
                                         "OtherCurrency", "HighScore"};

engine::PrefsStore& Prefs() {
    return ProgressStore();
}

// The other keys a practice copy takes along (CopyIntoPractice); filled while statics are
// initialised, so it is made on first use.
std::vector<std::vector<std::string> (*)()>& PracticeKeySources() {
    static std::vector<std::vector<std::string> (*)()> sources;
    return sources;
}
// Settings are the player's wherever they are changed.
engine::PrefsStore& Settings() {
    return engine::Runtime::Active().Prefs();
}
engine::Platform& Platform() {
    return engine::Runtime::Active().GetPlatform();
}
}  // namespace

// ---- stored progress ---------------------------------------------------------------------

// The stored level and stage are read back from 1 up: they number scenes and stages, and a value
// below 1 was not written by the game (a damaged or tampered store); it reads as 1 (see
// PrefsStore::GetIntInRange). Balances and the high score are any integer (a balance may be
// below zero and saturates), and a switch is on only at 1, so any stored value is sound there.
namespace {
constexpr int kIntMax = std::numeric_limits<int>::max();
}

int GameLoop::Level() {
    return Prefs().GetIntInRange("CurrentLevel", 1, 1, kIntMax);
}
void GameLoop::SetLevel(int value) {
    Prefs().SetInt("CurrentLevel", value);
}
int GameLoop::Stage() {
    return Prefs().GetIntInRange("CurrentStage", 1, 1, kIntMax);
}
void GameLoop::SetStage(int value) {
    Prefs().SetInt("CurrentStage", value);
}
std::string GameLoop::PlayerName() {
    return Settings().GetString("PlayerName", "Mia");
}
void GameLoop::SetPlayerName(const std::string& value) {
    Settings().SetString("PlayerName", value);
}
int GameLoop::Coin() {
    return Prefs().GetInt(kCoinKey, 0);
}
void GameLoop::SetCoin(int value) {
    Prefs().SetInt(kCoinKey, value);
}
int GameLoop::OtherCurrency() {
    return Prefs().GetInt(kOtherCurrencyKey, 0);
}
void GameLoop::SetOtherCurrency(int value) {
    Prefs().SetInt(kOtherCurrencyKey, value);
}
int GameLoop::HighScore() {
    return Prefs().GetInt("HighScore", 0);
}
void GameLoop::SetHighScore(int value) {
    Prefs().SetInt("HighScore", value);
}
bool GameLoop::RaiseHighScore(int score) {
    bool raised = false;
    Prefs().Atomically([&] {
        raised = score > HighScore();
        if (raised) SetHighScore(score);
    });
    return raised;
}

bool GameLoop::SoundEnabled() {
    return Settings().GetInt("SoundEnabled", 1) == 1;
}
void GameLoop::SetSoundEnabled(bool value) {
    Platform().Volume().Set(value ? 1.0f : 0.0f);
    Settings().SetInt("SoundEnabled", value ? 1 : 0);
}

bool GameLoop::HapticEnabled() {
    const bool on = Settings().GetInt("HapticEnabled", 1) == 1;
    Platform().Haptics().SetEnabled(on);
    return on;
}
void GameLoop::SetHapticEnabled(bool value) {
    Platform().Haptics().SetEnabled(value);
    Settings().SetInt("HapticEnabled", value ? 1 : 0);
}

// ---- currencies ---------------------------------------------------------------------------

namespace {
// Balances and per-level counters stop at the integer's limits instead of wrapping: a huge
// reward or a corrupted stored balance must not turn into a debt (or overflow at all).
using engine::SaturatedAdd;
// Spending never leaves less than zero.
int SaturatingSpend(int balance, int amount) {
    const long long left = static_cast<long long>(balance) - amount;
    return left <= 0 ? 0 : engine::SaturatedInt(static_cast<double>(left));
}
}  // namespace

// Each read-modify-write of a balance or of the progress is one transaction of the store, so
// that another game on the same data directory cannot store its own change between our read
// and our write (which one of them would then lose).
void GameLoop::AddCoin(int amount, bool invokeEvent) {
    Prefs().Atomically([&] { SetCoin(SaturatedAdd(Coin(), amount)); });
    CoinsEarnedInLevel = SaturatedAdd(CoinsEarnedInLevel, amount);
    if (invokeEvent) Events::InvokeEvent(EventName::CoinEarned, Arg(Coin()));
}

void GameLoop::SpendCoin(int amount, bool invokeEvent) {
    Prefs().Atomically([&] { SetCoin(SaturatingSpend(Coin(), amount)); });
    if (invokeEvent) Events::InvokeEvent(EventName::CoinSpent, Arg(Coin()));
}

void GameLoop::CollectCoin(const Arg& o) {
    AddCoin(1, true);
    CoinsCollectedInLevel = SaturatedAdd(CoinsCollectedInLevel, 1);
    Events::InvokeEvent(EventName::CoinCollected, o);
}

void GameLoop::AddOtherCurrency(int amount, bool invokeEvent) {
    Prefs().Atomically([&] { SetOtherCurrency(SaturatedAdd(OtherCurrency(), amount)); });
    if (invokeEvent) Events::InvokeEvent(EventName::OtherCurrencyEarned, Arg(OtherCurrency()));
}

void GameLoop::SpendOtherCurrency(int amount, bool invokeEvent) {
    Prefs().Atomically([&] { SetOtherCurrency(SaturatingSpend(OtherCurrency(), amount)); });
    if (invokeEvent) Events::InvokeEvent(EventName::OtherCurrencySpent, Arg(OtherCurrency()));
}

void GameLoop::CollectOtherCurrency(const Arg& o) {
    AddOtherCurrency(1, true);
    Events::InvokeEvent(EventName::OtherCurrencyCollected, o);
}

// ---- scenes and level flow ----------------------------------------------------------------

namespace {
// A scene's name as the exclusion list writes it: its asset path without the folders and the
// scene-file extension with its dot, six characters (".scene").
std::string SceneName(std::string path) {
    path = path.size() >= 6 ? path.substr(0, path.size() - 6) : std::string();
    if (auto slash = path.rfind('/'); slash != std::string::npos) path = path.substr(slash + 1);
    return path;
}
}  // namespace

bool GameLoop::Excludes(const std::string& sceneName) const {
    return std::find(excludeLevels.begin(), excludeLevels.end(), sceneName) != excludeLevels.end();
}

void GameLoop::InitUsableScenes() {
    std::vector<int> scenes;
    engine::Runtime& rt = GetRuntime();
    for (int i = 0; i < rt.SceneCount(); ++i) {
        if (!Excludes(SceneName(rt.ScenePath(i)))) scenes.push_back(i);
    }
    UsableScenes = std::move(scenes);
}

const std::vector<int>& GameLoop::UsableSceneList() {
    static const std::vector<int> empty;
    return UsableScenes ? *UsableScenes : empty;
}

int GameLoop::GetUsableSceneCount() {
    return static_cast<int>(UsableSceneList().size());
}

int GameLoop::GetSceneIndex(int sceneIndex) {
    const auto& scenes = UsableSceneList();
    if (scenes.empty()) {
        throw std::runtime_error(
            "no level scene: every scene of the build is excluded from the level list");
    }
    // Levels below 1 have no scene of their own; they play the first level scene rather than
    // indexing before the list.
    if (sceneIndex < 0) return scenes.front();
    const int n = static_cast<int>(scenes.size());
    return scenes[static_cast<size_t>(sceneIndex % n)];
}

void GameLoop::LoadLevel() {
    Events::InvokeEvent(EventName::SceneChanged, Arg());
    engine::Runtime::Active().RequestLoadScene(CycleSceneIndex());
}

// ---- the bonus stage in the cycle ---------------------------------------------------------

int GameLoop::BonusStagesReached() {
    return (Level() - 1) / kBonusEvery;
}

int GameLoop::BonusStagesPlayed() {
    return Prefs().GetIntInRange(kBonusPlayedKey, BonusStagesReached(), 0, kIntMax);
}

bool GameLoop::BonusDue() {
    return BonusStagesReached() > BonusStagesPlayed() && BonusSceneIndex() >= 0;
}

int GameLoop::BonusSceneIndex() {
    engine::Runtime& rt = engine::Runtime::Active();
    const std::string wanted = std::string("/") + kBonusScene + ".scene";
    for (int i = 0; i < rt.SceneCount(); ++i) {
        const std::string path = "/" + rt.ScenePath(i);
        if (path.size() >= wanted.size() &&
            path.compare(path.size() - wanted.size(), wanted.size(), wanted) == 0)
            return i;
    }
    return -1;
}

int GameLoop::CycleSceneIndex() {
    if (BonusDue()) return BonusSceneIndex();
    return GetSceneIndex(Level() - 1);
}

void GameLoop::JumpToLevel(int level) {
    SetLevel(level);
    Prefs().SetInt(kBonusPlayedKey, BonusStagesReached());
}

void GameLoop::StartBonusCount() {
    // Absent (a store from before the bonus stage, or a fresh one): nothing is owed. A stored
    // level moved back (a migration) owes nothing until it is reached again.
    engine::PrefsStore& prefs = Prefs();
    const int reached = BonusStagesReached();
    if (!prefs.HasKey(kBonusPlayedKey) || BonusStagesPlayed() > reached)
        prefs.SetInt(kBonusPlayedKey, reached);
}

void GameLoop::PayBonusStage(int coins, int gems) {
    if (!CycleBonus) {
        AddCoin(coins, true);
        if (gems > 0) AddOtherCurrency(gems, true);
        return;
    }
    Prefs().Atomically([&] {
        SetCoin(SaturatedAdd(Coin(), coins));
        SetOtherCurrency(SaturatedAdd(OtherCurrency(), std::max(gems, 0)));
        Prefs().SetInt(kBonusPlayedKey, BonusStagesReached());
    });
    CoinsEarnedInLevel = SaturatedAdd(CoinsEarnedInLevel, coins);
    Events::InvokeEvent(EventName::CoinEarned, Arg(Coin()));
    if (gems > 0) Events::InvokeEvent(EventName::OtherCurrencyEarned, Arg(OtherCurrency()));
}

void GameLoop::ReplayStop(int level, bool bonusStage) {
    if (!bonusStage) {
        LoadSpecificLevel(level);
        return;
    }
    // The level stays the one after the bonus stage; the bonus stage played is owed again.
    SetLevel(level);
    Prefs().SetInt(kBonusPlayedKey, std::max(BonusStagesReached() - 1, 0));
    LoadLevel();
}

void GameLoop::LoadSpecificLevel(int level) {
    SetLevel(level);
    LoadLevel();
}

void GameLoop::NextLevel() {
    Prefs().Atomically([] { SetLevel(SaturatedAdd(Level(), 1)); });
    LoadLevel();
}

void GameLoop::PreviousLevel() {
    Prefs().Atomically([] { SetLevel(SaturatedAdd(Level(), -1)); });
    LoadLevel();
}

void GameLoop::LevelBegin(const Arg&) {
    if (Stage() >= 2 && Level() > CurrentLevelCount && (Level() - 1) % CurrentLevelCount == 0) {
        SetStage(1);
        LoadLevel();
        return;
    }
    SetStage(1);
    IsLastStagePlayed = false;
    CoinsCollectedInLevel = 0;
    CoinsEarnedInLevel = 0;
    Events::InvokeEvent(EventName::LevelBegin, Arg(Level()));
}

void GameLoop::StageBegin(const Arg&) {
    if (IsLastStagePlayed) LevelBegin(Arg());
    Events::InvokeEvent(EventName::StageBegin, Arg(Stage()));
}

void GameLoop::LevelEnd(const Arg& obj) {
    Events::InvokeEvent(EventName::LevelEnd, obj);
    if (CycleBonus) {
        // The bonus stage is a stop between levels: the level to play stays the next one.
        Prefs().SetInt(kBonusPlayedKey, BonusStagesReached());
        IsLastStagePlayed = true;
        return;
    }
    // A practice scene is not a level of the cycle: its end moves no level on, so the next
    // load plays the stored level. The last level number stays the last, never negative.
    if (!InPracticeScene()) Prefs().Atomically([] { SetLevel(SaturatedAdd(Level(), 1)); });
    IsLastStagePlayed = true;
}

void GameLoop::StageEnd(const Arg&) {
    Events::InvokeEvent(EventName::StageSuccess, Arg(Stage()));
    Prefs().Atomically([] { SetStage(SaturatedAdd(Stage(), 1)); });
}

void GameLoop::LevelFail(const Arg&) {
    Events::InvokeEvent(EventName::LevelFail, Arg(Level()));
}

void GameLoop::StageFail(const Arg&) {
    Events::InvokeEvent(EventName::StageFail, Arg(Stage()));
}

void GameLoop::LevelRestart(const Arg&) {
    Events::InvokeEvent(EventName::LevelRestart, Arg(Level()));
    LoadLevel();
}

void GameLoop::SetSpeed() {
    engine::Time& time = engine::Runtime::Active().GetTime();
    time.scale = time.scale <= 1.0f ? 3.0f : 1.0f;
}

// ---- instance ----------------------------------------------------------------------------

void GameLoop::CheckEventSystem() {
    engine::SceneObject* dispatcher = eventSystem.Alive();
    if (dispatcher && !GetRuntime().GetPlatform().Pointer().DispatcherActive()) {
        dispatcher->SetActive(true);
    }
}

void GameLoop::LocalGameEnd() {
    LevelEnd(Arg());
}

void GameLoop::ResetStatics() {
    // The numbering of the scene's objects and the level's money start again; a lost merge
    // stops the runner until its push-back ends, and a level that fails during the push-back is
    // unloaded before that, so the next level's runner must still run.
    OrvGameBase::RunState::ResetScene();
}

bool GameLoop::PlaysForItself() const {
    // A scene that hands over to the stored level (the start scene) is not played.
    if (!dontLoadAutoLevel) return false;
    engine::Runtime& rt = GetRuntime();
    const int active = rt.ActiveSceneIndex();
    const auto& levels = UsableSceneList();
    const bool listed = std::find(levels.begin(), levels.end(), active) != levels.end();
    // The list is taken once per process from the first game loop; a scene that names itself
    // outside the list is played for itself even when that first list let it in.
    return !listed || (active >= 0 && Excludes(SceneName(rt.ScenePath(active))));
}

void GameLoop::StartPractice() {
    engine::PrefsStore& stored = GetRuntime().Prefs();
    auto copy = engine::PrefsStore::OpenInMemory();
    for (const char* key : kProgressKeys) {
        if (stored.HasKey(key)) copy->SetInt(key, stored.GetInt(key));
    }
    // What the player owns is shown and worn as owned; a purchase here stays on the copy.
    for (const auto keys : PracticeKeySources()) {
        for (const std::string& key : keys()) {
            if (stored.HasKey(key)) copy->SetInt(key, stored.GetInt(key));
        }
    }
    PracticeProgress = std::move(copy);
}

bool GameLoop::CopyIntoPractice(std::vector<std::string> (*keys)()) {
    PracticeKeySources().push_back(keys);
    return true;
}

void GameLoop::OnCreate() {
    if (!UsableScenes) InitUsableScenes();
    engine::Runtime& rt = GetRuntime();
    if (!isExtrasLoaded) {
        // The quality the game plays at, set before the renderer prepares the scene's draws
        // (which it does for the settings it finds) rather than at the first frame.
        engine::QualitySettings& quality = rt.GetPlatform().Quality();
        quality.SetShadows(false);
        quality.SetAntiAliasing(0);
    }
    // A change a stopped process left half stored (a bonus pay, a purchase) is finished
    // before the cycle picks its scene from the stored progress.
    StoredChange::Recover(rt.Prefs());
    // The bonus stage played as a stop of the cycle writes progress; opened for itself it is
    // practice like the other scenes outside the level list.
    const auto& levels = UsableSceneList();
    const bool levelScene =
        std::find(levels.begin(), levels.end(), rt.ActiveSceneIndex()) != levels.end();
    CycleBonus = !levelScene && rt.ActiveSceneIndex() == BonusSceneIndex() && BonusDue();
    if (PlaysForItself() && !CycleBonus) {
        StartPractice();
    } else {
        PracticeProgress.reset();
    }
    if (!dontLoadAutoLevel && Enabled()) {
        if (rt.ActiveSceneIndex() != CycleSceneIndex()) LoadLevel();
    }
    rt.GetTime().targetFrameRate = 60;
    MainCamera = engine::Ref<engine::Camera>(engine::Camera::Main(rt));
    rt.Tweens().KillAll();
    Instance = this;
    ResetStatics();
}

void GameLoop::OnStart() {
    SetHapticEnabled(false);
    if (!isExtrasLoaded) StartServicesOnce();
    if (!DisableThemeByLevel) SetThemeByLevel();
    LevelBegin(Arg());
    if (useStages) StageBegin(Arg());
    CallLater("CheckEventSystem", 0.1f);
}

void GameLoop::StartServicesOnce() {
    engine::Runtime& rt = GetRuntime();
    for (const engine::AssetRef* t : {&attributionObject, &gameAnalyticsObject, &marketingObject}) {
        if (!t->IsSet()) continue;
        engine::SceneObject* service = rt.Instantiate(*t);
        rt.KeepAcrossLoads(service);  // these live for the whole process, like the services
    }
    engine::SceneObject* extensions = rt.CreateObject("Orv Extensions");
    extensions->AddComponent<OrvRemoteConfig>();
    extensions->AddComponent<Ads>();
    extensions->AddComponent<Analytics>();
    extensions->AddComponent<ReviewPopUp>();
    extensions->AddComponent<Notifications>();
    rt.KeepAcrossLoads(extensions);

    SetSoundEnabled(SoundEnabled());
    if (rt.GetPlatform().Device().SystemMemoryMB() <= 2049) ApplyLowMemoryResolution();
    isExtrasLoaded = true;
    MigrateVersion();
}

void GameLoop::ApplyLowMemoryResolution() {
    engine::QualitySettings& quality = GetRuntime().GetPlatform().Quality();
    const int w = quality.ScreenWidth();
    float a = 1.0f;
    if (engine::Camera* cam = MainCamera.Alive()) {
        a = cam->Aspect();
    } else if (quality.ScreenHeight() > 0) {
        a = static_cast<float>(w) / static_cast<float>(quality.ScreenHeight());
    }
    int h = 0;
    if (a > 1.58f) {
        h = w > 1280 ? 1280 : 640;
    } else if (a > 1.49f) {
        h = w > 960 ? 960 : 480;
    } else {
        h = w > 1024 ? 1024 : 512;
    }
    const int width = static_cast<int>(a * static_cast<float>(h));
    quality.SetResolution(width, h, true);
}

void GameLoop::MigrateVersion() {
    // A migration is about the saved progress, also when the process opened a practice scene
    // first: it works on the stored level, and the practice copy takes the result.
    std::unique_ptr<engine::PrefsStore> practice = std::move(PracticeProgress);
    MigrateStoredLevel();
    StartBonusCount();
    if (practice) {
        practice->SetInt("CurrentLevel", Level());
        PracticeProgress = std::move(practice);
    }
}

void GameLoop::MigrateStoredLevel() {
    engine::PrefsStore& prefs = GetRuntime().Prefs();
    if (prefs.HasKey("LastInstallVersion")) {
        const std::string p = prefs.GetString("LastInstallVersion", "");
        if (p == "1.1" || p == "1.0") {
            if (Level() >= 40) LoadSpecificLevel(39);
        } else if (p == "0.9") {
            if (Level() >= 34) LoadSpecificLevel(34);
        }
    }
    prefs.SetString("LastInstallVersion", GetRuntime().GetPlatform().Device().AppVersion());
}

void GameLoop::OnAfterFrame() {
    Events::InvokeEvent(EventName::LATE_UPDATE, Arg());
}

void GameLoop::OnDestroyed() {
    if (Instance == this) {
        Instance = nullptr;
        PracticeProgress.reset();
    }
    ScriptBase::OnDestroyed();
}

}  // namespace game
