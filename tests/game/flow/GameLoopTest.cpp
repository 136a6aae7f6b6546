/*
 * Drives the game loop's static interface inside small worlds built in code and checks what it
 * stores, raises and loads. A GameWorld resets the run state, names four scenes and supplies a
 * loader that builds a scene on request; a test then opens one by build index, steps frames and
 * reads preferences, platform settings, recorded events or the active scene. Much of the tested
 * state is static, so the reset at both ends of a GameWorld keeps one test from colouring the
 * next. Tests that check the active scene step the world first, because a scene change asked for
 * by the loop is completed during a step.
 */
#include "game/flow/GameLoop.h"

#include <gtest/gtest.h>

#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"
#include "framework/RunState.h"
#include "framework/TouchController.h"
#include "game/course/MaskLevelMoney.h"
#include "game/course/OrvEventTrigger.h"
#include "game/flow/Ads.h"
#include "game/flow/Analytics.h"
#include "game/flow/Notifications.h"
#include "game/flow/OrvRemoteConfig.h"
#include "game/flow/ReviewPopUp.h"
#include "game/mask/AutoIndex.h"
#include "game/mask/MaskStateBehaviour.h"
#include "game/mask/PlayerController.h"
#include "game/shop/ShopCatalog.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using game::GameLoop;
using OrvGameBase::EventName;

namespace {

// Gives the loop a fixed memory size and app version, so a test can choose the low-memory branch
// by number. Version 2.0 is also what the migration test expects to find stored after a start.
class FakeDevice final : public DeviceInfo {
public:
    explicit FakeDevice(int mb, std::string version = "2.0")
        : mb_(mb), version_(std::move(version)) {}
    int SystemMemoryMB() const override { return mb_; }
    std::string AppVersion() const override { return version_; }

private:
    int mb_;
    std::string version_;
};

// Memory and screen size go to the platform, the rest shapes the scenes. The defaults describe an
// ordinary game: Start hands over, the other three scenes are levels.
struct WorldOptions {
    int memoryMB = 8192;
    int screenW = 540, screenH = 960;
    // Scene names without folder or extension. They are matched whole and with case.
    std::vector<std::string> exclude = {"Start"};
    bool dontLoadAutoLevel = false;
    bool useStages = false;
    int numbered = 3;  // objects with an AutoIndex per scene
    // The path of a scene whose loop leaves itself out of its own list and stays open, while
    // the other scenes' loops list it as a level.
    std::string leavesItselfOut = {};
};

// A game world whose build is [Start, Level1, Level2, Level3], each scene holding a game loop,
// a camera and a few numbered objects, built in code.
class GameWorld {
public:
    explicit GameWorld(WorldOptions o = {}) : options_(std::move(o)), world_(MakeConfig()) {
        // Runs after world_ exists and before a scene is opened, so the first loop finds fresh
        // statics.
        OrvGameBase::RunState::ResetAll();
        world_.Rt().GetPlatform().Quality().SetResolution(options_.screenW, options_.screenH,
                                                          false);
        world_.Rt().SetBuildList({"scenes/Start.scene", "scenes/Level1.scene",
                                  "scenes/Level2.scene", "scenes/Level3.scene"});
        // The loader keeps a pointer to this object, so a GameWorld has to stay where it was
        // constructed while its runtime can load scenes. A reload calls Build again and gets new
        // objects.
        world_.Rt().SetSceneLoader([this](const std::string& path) { return Build(path); });
    }
    // The body runs before the members are destroyed, so the statics are reset while the runtime
    // is still alive.
    ~GameWorld() { OrvGameBase::RunState::ResetAll(); }

    Runtime& Rt() { return world_.Rt(); }
    testsupport::TestWorld& World() { return world_; }
    // Loads at once, without a frame. Index 0 is Start and 1 to 3 are the levels, so in the
    // default build level n and build index n agree for the first three levels.
    void Open(int buildIndex) { Rt().LoadSceneNow(buildIndex); }
    void Step(int n = 1) { world_.Step(n); }

private:
    // Called while world_ is being initialised, so it may read options_ but must not touch world_.
    RuntimeConfig MakeConfig() {
        RuntimeConfig c;
        auto platform = std::make_unique<Platform>();
        platform->SetDevice(std::make_unique<FakeDevice>(options_.memoryMB));
        c.platform = std::move(platform);
        return c;
    }
    ObjectTree Build(const std::string& path) {
        ObjectTree tree;
        SceneObject* cam = tree.Add("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        // These objects enter the tree ahead of the loop, so the numbering test also covers
        // objects that come before the loop that restarts the count.
        for (int i = 0; i < options_.numbered; ++i) {
            tree.Add(path + "#" + std::to_string(i))->AddComponent<game::AutoIndex>();
        }
        SceneObject* loopObject = tree.Add("Game Loop");
        auto* loop = loopObject->AddComponent<GameLoop>();
        loop->excludeLevels = options_.exclude;
        loop->dontLoadAutoLevel = options_.dontLoadAutoLevel;
        loop->useStages = options_.useStages;
        if (path == options_.leavesItselfOut) {
            // Cuts the 7 characters of the folder and the 6 of the extension: a path of 19
            // characters such as scenes/Level3.scene leaves substr(7, 6), which is Level3.
            loop->excludeLevels.push_back(path.substr(7, path.size() - 13));  // "scenes/X.scene"
            // Without this the loop would leave the excluded scene for the stored level's scene.
            loop->dontLoadAutoLevel = true;
        }
        loopObject->AddComponent<OrvGameBase::TouchController>();
        return tree;
    }

    // Must stay declared above world_: members are initialised in declaration order, and
    // MakeConfig reads options_ while world_ is being built.
    WorldOptions options_;
    testsupport::TestWorld world_;
};

// An argument that holds no int becomes -999, which no test here expects, so a wrong type shows up
// as a failed comparison.
int IntOf(const Arg& a) {
    return a.As<int>().value_or(-999);
}

// Nothing has been stored in a new world, so these reads show the fallbacks. Levels and stages
// count from 1, money and score from 0.
TEST(GameLoopStore, FreshInstallReadsTheDefaults) {
    GameWorld g;
    EXPECT_EQ(GameLoop::Level(), 1);
    EXPECT_EQ(GameLoop::Stage(), 1);
    EXPECT_EQ(GameLoop::Coin(), 0);
    EXPECT_EQ(GameLoop::OtherCurrency(), 0);
    EXPECT_EQ(GameLoop::HighScore(), 0);
    EXPECT_EQ(GameLoop::PlayerName(), "Mia");
    EXPECT_TRUE(GameLoop::SoundEnabled());
    EXPECT_TRUE(GameLoop::HapticEnabled());
}

// The key names are part of the save format. Renaming one would make an existing save read as its
// default, so each is checked against the store directly.
TEST(GameLoopStore, PropertiesUseTheirStoredKeys) {
    GameWorld g;
    PrefsStore& prefs = g.Rt().Prefs();
    GameLoop::SetLevel(7);
    GameLoop::SetStage(2);
    GameLoop::SetCoin(30);
    GameLoop::SetOtherCurrency(4);
    GameLoop::SetHighScore(99);
    GameLoop::SetPlayerName("Ada");
    EXPECT_EQ(prefs.GetInt("CurrentLevel"), 7);
    EXPECT_EQ(prefs.GetInt("CurrentStage"), 2);
    EXPECT_EQ(prefs.GetInt("CurrentCoin"), 30);
    EXPECT_EQ(prefs.GetInt("OtherCurrency"), 4);
    EXPECT_EQ(prefs.GetInt("HighScore"), 99);
    EXPECT_EQ(prefs.GetString("PlayerName"), "Ada");
    // A value written by anyone is what the next read sees: nothing is cached.
    prefs.SetInt("CurrentCoin", 5);
    EXPECT_EQ(GameLoop::Coin(), 5);
}

TEST(GameLoopStore, SwitchesApplyToThePlatformAndOnlyOneMeansOn) {
    GameWorld g;
    Platform& p = g.Rt().GetPlatform();
    GameLoop::SetSoundEnabled(false);
    EXPECT_FLOAT_EQ(p.Volume().Get(), 0.0f);
    EXPECT_EQ(g.Rt().Prefs().GetInt("SoundEnabled"), 0);
    GameLoop::SetSoundEnabled(true);
    EXPECT_FLOAT_EQ(p.Volume().Get(), 1.0f);

    // Written past the setter, with the platform set to the opposite, so that only the getter can
    // be what turns the haptics off.
    g.Rt().Prefs().SetInt("HapticEnabled", 0);
    p.Haptics().SetEnabled(true);
    EXPECT_FALSE(GameLoop::HapticEnabled());
    EXPECT_FALSE(p.Haptics().Enabled()) << "reading the switch applies it";

    // A stored 2 reads as off: the switch compares with 1 and does not treat every nonzero value
    // as on.
    g.Rt().Prefs().SetInt("SoundEnabled", 2);
    EXPECT_FALSE(GameLoop::SoundEnabled());
}

// Spending is clamped where adding is not: 20 - 50 would be -30, but the balance stops at 0.
TEST(GameLoopCurrency, SpendingMoreThanTheBalanceLeavesZero) {
    GameWorld g;
    testsupport::EventRecorder rec;
    GameLoop::SetCoin(20);
    GameLoop::SpendCoin(50, true);
    EXPECT_EQ(GameLoop::Coin(), 0);
    ASSERT_EQ(rec.ArgsOf(EventName::CoinSpent).size(), 1u);
    // The event carries the balance after spending, here 0, and not the 50 that was asked for.
    EXPECT_EQ(IntOf(rec.ArgsOf(EventName::CoinSpent)[0]), 0);

    GameLoop::SetOtherCurrency(3);
    GameLoop::SpendOtherCurrency(5, true);
    EXPECT_EQ(GameLoop::OtherCurrency(), 0);
    EXPECT_EQ(IntOf(rec.ArgsOf(EventName::OtherCurrencySpent).at(0)), 0);
}

// The flag decides only about the event. Both calls change the balance and the level's counter, 0
// + 10 - 3 = 7, and the one event raised carries the new balance 7 instead of the -3 added.
TEST(GameLoopCurrency, AddingWithoutAnEventStillCountsForTheLevel) {
    GameWorld g;
    testsupport::EventRecorder rec;
    GameLoop::CoinsEarnedInLevel = 0;
    GameLoop::AddCoin(10, false);
    GameLoop::AddCoin(-3, true);  // no bounds on adding
    EXPECT_EQ(GameLoop::Coin(), 7);
    EXPECT_EQ(GameLoop::CoinsEarnedInLevel, 7);
    EXPECT_EQ(rec.Count(EventName::CoinEarned), 1);
    EXPECT_EQ(IntOf(rec.ArgsOf(EventName::CoinEarned)[0]), 7);
}

// The order matters to listeners: the balance is announced first, then the pickup itself. By the
// time the second event goes out the level's counter already includes the coin.
TEST(GameLoopCurrency, CollectingACoinRaisesEarnedThenCollectedWithItsArgument) {
    GameWorld g;
    GameLoop::CoinsCollectedInLevel = 0;
    std::vector<std::string> seen;
    // Reads the static counter inside the handler, because a check after CollectCoin could not
    // tell whether the counter moved before or after the event.
    struct Listener : Component {
        std::vector<std::string>* seen = nullptr;
        void Earned(const Arg& a) { seen->push_back("earned " + std::to_string(IntOf(a))); }
        void Collected(const Arg& a) {
            seen->push_back("collected " + a.As<std::string>().value_or("?") + " counted " +
                            std::to_string(GameLoop::CoinsCollectedInLevel));
        }
    };
    auto* l = g.Rt().CreateObject("l")->AddComponent<Listener>();
    l->seen = &seen;
    OrvGameBase::Events::AddEvent(EventName::CoinEarned,
                                  OrvGameBase::Listener(l, &Listener::Earned, "Earned"));
    OrvGameBase::Events::AddEvent(EventName::CoinCollected,
                                  OrvGameBase::Listener(l, &Listener::Collected, "Collected"));
    GameLoop::CollectCoin(Arg("x"));
    // The listener writes into a local vector, so both handlers are taken off before the test
    // ends. Each removal names the same component, method and label as its add.
    OrvGameBase::Events::RemoveEvent(EventName::CoinEarned,
                                     OrvGameBase::Listener(l, &Listener::Earned, "Earned"));
    OrvGameBase::Events::RemoveEvent(EventName::CoinCollected,
                                     OrvGameBase::Listener(l, &Listener::Collected, "Collected"));
    EXPECT_EQ(seen, (std::vector<std::string>{"earned 1", "collected x counted 1"}));
    EXPECT_EQ(GameLoop::Coin(), 1);

    testsupport::EventRecorder rec;
    // The argument 5 belongs to the pickup and is passed through to the collected event; it is no
    // amount.
    GameLoop::CollectOtherCurrency(Arg(5));
    EXPECT_EQ(rec.Names(), (std::vector<EventName>{EventName::OtherCurrencyEarned,
                                                   EventName::OtherCurrencyCollected}));
    EXPECT_EQ(IntOf(rec.ArgsOf(EventName::OtherCurrencyCollected)[0]), 5);
}

// GetSceneIndex takes a zero-based level and wraps it over the usable list. Level 7 gives 6 % 3 =
// 0, the first entry, build index 1; level 8 gives 7 % 3 = 1, build index 2.
TEST(GameLoopScenes, LevelsCycleThroughTheUsableScenes) {
    GameWorld g;
    g.Open(1);
    EXPECT_EQ(GameLoop::UsableSceneList(), (std::vector<int>{1, 2, 3}));
    const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 1}, {7, 1}, {8, 2}};
    for (auto [level, index] : cases) {
        EXPECT_EQ(GameLoop::GetSceneIndex(level - 1), index) << "level " << level;
    }
    EXPECT_EQ(GameLoop::GetUsableSceneCount(), 3);
}

TEST(GameLoopScenes, ExclusionIsExactAndCaseSensitive) {
    // The lower-case start does not match Start, so build index 0 stays in the list, while Level2
    // matches and index 2 drops out.
    GameWorld g(WorldOptions{.exclude = {"start", "Level2"}});
    g.Open(1);
    EXPECT_EQ(GameLoop::UsableSceneList(), (std::vector<int>{0, 1, 3}));
}

TEST(GameLoopScenes, LevelsBelowOnePlayTheFirstSceneAndNoSceneIsAClearError) {
    {
        // The inner scope ends this world, and resets the statics with it, before the second world
        // is built with another exclusion list.
        GameWorld g;
        g.Open(1);
        // A remainder keeps its sign in C++, so -1 % 3 is -1 and would point before the list.
        // Negative positions have to end at the first usable scene instead.
        EXPECT_EQ(GameLoop::GetSceneIndex(-1), 1);
        EXPECT_EQ(GameLoop::GetSceneIndex(-5), 1);
    }
    // Excluding all four scenes leaves nothing to wrap over. The load then throws to its caller
    // with a readable message instead of dividing by a count of zero.
    GameWorld g(WorldOptions{.exclude = {"Start", "Level1", "Level2", "Level3"}});
    try {
        g.Open(0);
        FAIL() << "a build without level scenes must not load";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("no level scene"), std::string::npos);
    }
}

// The opened scene begins once before it is left, and the stored level's scene begins again, so
// listeners must cope with two begins for one level. Both carry the stored level 2, whichever
// scene is open. The single SceneChanged is the loop's own move; opening the scene directly raises
// none.
TEST(GameLoopScenes, OpeningAnotherLevelSceneBeginsTwiceAndEndsInTheStoredLevel) {
    GameWorld g;
    GameLoop::SetLevel(2);
    testsupport::EventRecorder rec;
    g.Open(3);  // Level3's scene, while level 2 is stored
    g.Step(2);
    EXPECT_EQ(g.Rt().ActiveSceneIndex(), 2);
    EXPECT_EQ(rec.Count(EventName::LevelBegin), 2);
    EXPECT_EQ(rec.Count(EventName::SceneChanged), 1);
    for (const Arg& a : rec.ArgsOf(EventName::LevelBegin))
        EXPECT_EQ(IntOf(a), 2);
}

TEST(GameLoopScenes, StartSceneHandsOverToTheStoredLevelsScene) {
    GameWorld g;
    // Position 4 in a list of three gives 4 % 3 = 1, which is build index 2.
    GameLoop::SetLevel(5);  // wraps to the second level scene
    g.Open(0);
    g.Step(2);
    EXPECT_EQ(g.Rt().ActiveSceneIndex(), 2);
}

// Level 1 is stored by default and belongs to build index 1, so staying at 3 can only come from
// the option.
TEST(GameLoopScenes, DontLoadAutoLevelKeepsTheSceneOpened) {
    GameWorld g(WorldOptions{.dontLoadAutoLevel = true});
    g.Open(3);
    g.Step(3);
    EXPECT_EQ(g.Rt().ActiveSceneIndex(), 3);
}

TEST(GameLoopFlow, LevelEndPassesItsArgumentBeforeTheLevelAdvances) {
    GameWorld g;
    g.Open(1);
    g.Step();
    // Set after the first step, so that the loop has already settled in its scene and the new
    // level does not move it.
    GameLoop::SetLevel(4);
    int levelSeen = 0;
    int argSeen = 0;
    // The observer runs while LevelEnd is still working, which lets it see level 4 before it
    // becomes 5. It captures locals by reference, so it has to be cleared before the test returns.
    OrvGameBase::Events::SetRaiseObserver([&](EventName n, const Arg& a) {
        if (n == EventName::LevelEnd) {
            levelSeen = GameLoop::Level();
            argSeen = IntOf(a);
        }
    });
    GameLoop::LevelEnd(Arg(3));
    OrvGameBase::Events::SetRaiseObserver(nullptr);
    EXPECT_EQ(argSeen, 3);
    EXPECT_EQ(levelSeen, 4);
    EXPECT_EQ(GameLoop::Level(), 5);
    EXPECT_TRUE(GameLoop::IsLastStagePlayed);
}

TEST(GameLoopFlow, FailRestartAndNextLevel) {
    GameWorld g;
    g.Open(1);
    g.Step();
    // Made after the first step, so the opening scene's begin is not in the exact event list
    // compared below.
    testsupport::EventRecorder rec;
    // With an empty argument the event carries the stored level, here 1.
    GameLoop::LevelFail(Arg());
    EXPECT_EQ(GameLoop::Level(), 1) << "failing stores nothing";
    EXPECT_EQ(IntOf(rec.ArgsOf(EventName::LevelFail).at(0)), 1);

    // Restart raises its own event and then SceneChanged within the call; the scene itself is only
    // checked after the next step.
    GameLoop::LevelRestart(Arg());
    EXPECT_EQ(rec.Names(), (std::vector<EventName>{EventName::LevelFail, EventName::LevelRestart,
                                                   EventName::SceneChanged}));
    g.Step();
    EXPECT_EQ(g.Rt().ActiveSceneIndex(), 1);

    // Stores the next level and loads its scene, so the level and the build index move from 1 to 2
    // together.
    GameLoop::NextLevel();
    g.Step();
    EXPECT_EQ(GameLoop::Level(), 2);
    EXPECT_EQ(g.Rt().ActiveSceneIndex(), 2);
    GameLoop::LoadSpecificLevel(3);
    g.Step();
    EXPECT_EQ(g.Rt().ActiveSceneIndex(), 3);
}

TEST(GameLoopFlow, APracticeSceneKeepsTheStoredProgress) {
    // Level3 stands for a scene outside the level list that stays open (a playground).
    GameWorld g(WorldOptions{.exclude = {"Start", "Level3"}, .dontLoadAutoLevel = true});
    // Looks at the saved values directly, whereas the GameLoop getters read the practice copy
    // while such a scene is open. Comparing the two shows where a write went.
    PrefsStore& stored = g.Rt().Prefs();
    GameLoop::SetLevel(2);
    GameLoop::SetCoin(10);
    GameLoop::SetHighScore(7);
    g.Open(3);
    g.Step();
    ASSERT_TRUE(GameLoop::InPracticeScene());
    EXPECT_EQ(GameLoop::Level(), 2) << "the practice copy starts from the stored progress";
    EXPECT_EQ(GameLoop::Coin(), 10);

    testsupport::EventRecorder rec;
    // Counts on the copy, 10 + 25 = 35, while the store keeps 10.
    GameLoop::AddCoin(25, true);
    GameLoop::SetHighScore(40);
    GameLoop::SetSoundEnabled(false);
    GameLoop::LevelFail(Arg());
    // The event still goes out so the scene can react, but neither the copy nor the store moves to
    // level 3.
    GameLoop::LevelEnd(Arg());
    EXPECT_EQ(IntOf(rec.ArgsOf(EventName::CoinEarned).at(0)), 35) << "the scene sees its coins";
    EXPECT_EQ(rec.Count(EventName::LevelEnd), 1);
    EXPECT_EQ(GameLoop::Level(), 2) << "a practice end moves no level on";
    EXPECT_EQ(stored.GetInt("CurrentLevel"), 2);
    EXPECT_EQ(stored.GetInt("CurrentCoin"), 10);
    EXPECT_EQ(stored.GetInt("HighScore"), 7);
    EXPECT_EQ(stored.GetInt("SoundEnabled", 1), 0) << "settings are the player's everywhere";

    // Leaving for the stored level plays on the real progress again.
    GameLoop::LoadLevel();
    g.Step();
    EXPECT_EQ(g.Rt().ActiveSceneIndex(), 2);
    EXPECT_FALSE(GameLoop::InPracticeScene());
    EXPECT_EQ(GameLoop::Coin(), 10);
    // From the real balance, 10 + 5 = 15. Had the practice coins leaked it would be 40.
    GameLoop::AddCoin(5, false);
    GameLoop::LevelEnd(Arg());
    EXPECT_EQ(stored.GetInt("CurrentCoin"), 15);
    EXPECT_EQ(stored.GetInt("CurrentLevel"), 3);
}

TEST(GameLoopFlow, APracticeSceneWearsWhatIsOwnedAndKeepsItsPurchasesToItself) {
    GameWorld g(WorldOptions{.exclude = {"Start", "Level3"}, .dontLoadAutoLevel = true});
    PrefsStore& stored = g.Rt().Prefs();
    const int sprinter = game::ShopCatalog::Find("Sprinter");
    const int dancer = game::ShopCatalog::Find("Dancer");
    // Ownership is put into the store before the scene opens, since the practice copy starts from
    // what is stored.
    stored.SetInt("OwnedSprinter", 1);
    GameLoop::SetCoin(900);
    g.Open(3);
    g.Step();
    ASSERT_TRUE(GameLoop::InPracticeScene());
    EXPECT_TRUE(game::ShopCatalog::Owned(sprinter)) << "the copy holds what the player owns";
    EXPECT_FALSE(game::ShopCatalog::Owned(dancer));
    // The purchase takes 850 coins from the copy's 900. The store must keep the 900 and get no
    // ownership key, or practice would spend real money.
    ASSERT_EQ(game::ShopCatalog::Buy(dancer), game::BuyResult::Bought);
    EXPECT_TRUE(game::ShopCatalog::Owned(dancer));
    EXPECT_EQ(GameLoop::Coin(), 50);
    EXPECT_FALSE(stored.HasKey("OwnedDancer")) << "a practice purchase stays on the copy";
    EXPECT_EQ(stored.GetInt("CurrentCoin"), 900);
}

// The usable list is shared by the whole process and comes from the first loop, while each scene's
// loop has its own exclusions. Level3 counts as a level in the shared list but leaves itself out,
// and its own word has to win.
TEST(GameLoopFlow, ASceneThatLeavesItselfOutPlaysForItselfWhicheverListCameFirst) {
    GameWorld g(WorldOptions{.leavesItselfOut = "scenes/Level3.scene"});
    PrefsStore& stored = g.Rt().Prefs();
    GameLoop::SetCoin(10);
    g.Open(1);  // the process's list comes from Level1's loop, which counts Level3 a level
    g.Step();
    ASSERT_EQ(GameLoop::GetUsableSceneCount(), 3);
    EXPECT_FALSE(GameLoop::InPracticeScene());
    g.Open(3);
    g.Step();
    ASSERT_EQ(g.Rt().ActiveSceneIndex(), 3) << "the scene stays open";
    EXPECT_TRUE(GameLoop::InPracticeScene());
    // These writes would reach the save if practice were judged from the shared list alone.
    GameLoop::AddCoin(25, false);
    GameLoop::SetHighScore(40);
    GameLoop::LevelEnd(Arg());
    EXPECT_EQ(stored.GetInt("CurrentLevel", 1), 1);
    EXPECT_EQ(stored.GetInt("CurrentCoin"), 10);
    EXPECT_EQ(stored.GetInt("HighScore", 0), 0);
}

TEST(GameLoopFlow, AHandOverSceneIsNoPracticeScene) {
    GameWorld g;  // the start scene is excluded and hands over
    GameLoop::SetLevel(2);
    g.Open(0);
    // Checked before a step, while the excluded scene is still the open one. Being outside the
    // list is not enough for practice, so a coin set in this short window must reach the real
    // store.
    EXPECT_FALSE(GameLoop::InPracticeScene());
    GameLoop::SetCoin(3);
    EXPECT_EQ(g.Rt().Prefs().GetInt("CurrentCoin"), 3);
    g.Step(2);
    EXPECT_EQ(g.Rt().ActiveSceneIndex(), 2);
}

TEST(GameLoopFlow, StageRuleReloadsAtTheStartOfANewCycle) {
    GameWorld g;
    g.Open(1);
    g.Step();
    // Level 13 is the first of a round over three scenes: (13 - 1) % 3 = 0.
    GameLoop::SetLevel(13);
    GameLoop::SetStage(2);
    testsupport::EventRecorder rec;
    // Puts the stage back to 1 and asks for the scene again instead of announcing the begin.
    // Listeners get no LevelBegin from this call.
    GameLoop::LevelBegin(Arg());
    EXPECT_EQ(GameLoop::Stage(), 1);
    EXPECT_EQ(rec.Count(EventName::LevelBegin), 0);
    EXPECT_EQ(rec.Count(EventName::SceneChanged), 1);

    GameLoop::SetStage(3);
    GameLoop::IsLastStagePlayed = true;
    GameLoop::StageBegin(Arg());  // begins the level first, then the stage
    GameLoop::SetLevel(14);
    // The result 2 is one step on from stage 1. Had the begin not put the 3 set above back, one
    // step on would give 4.
    GameLoop::StageEnd(Arg());
    EXPECT_EQ(GameLoop::Stage(), 2);
}

TEST(GameLoopStart, StartsServicesOnceAndRaisesLateUpdateEveryFrame) {
    GameWorld g;
    g.Open(1);
    // The play quality is set with the scene, before its first frame: the renderer prepares
    // its draws for the settings it finds right after the load.
    EXPECT_FALSE(g.Rt().GetPlatform().Quality().Shadows());
    EXPECT_EQ(g.Rt().GetPlatform().Quality().AntiAliasing(), 0);
    // Made after the scene is open, so the three frames that follow are the only source of the
    // late updates counted.
    testsupport::EventRecorder rec;
    g.Step(3);
    EXPECT_EQ(rec.Count(EventName::LATE_UPDATE), 3);
    SceneObject* ext = g.Rt().FindByName("Orv Extensions");
    // Stops the test here if the object is absent, since the lines below use the pointer.
    ASSERT_NE(ext, nullptr);
    EXPECT_TRUE(ext->IsPersistent());
    EXPECT_NE(ext->GetComponent<game::OrvRemoteConfig>(), nullptr);
    EXPECT_NE(ext->GetComponent<game::Ads>(), nullptr);
    EXPECT_NE(ext->GetComponent<game::Analytics>(), nullptr);
    EXPECT_NE(ext->GetComponent<game::ReviewPopUp>(), nullptr);
    EXPECT_NE(ext->GetComponent<game::Notifications>(), nullptr);
    // Checked again after three frames, so the loop's start must not undo what the load has set.
    EXPECT_FALSE(g.Rt().GetPlatform().Quality().Shadows());
    EXPECT_EQ(g.Rt().GetPlatform().Quality().AntiAliasing(), 0);
    EXPECT_EQ(g.Rt().GetTime().targetFrameRate, 60);

    // Brings in a second scene with its own loop. The services object is persistent and survives
    // the change, so that loop has to find it and not create another.
    GameLoop::NextLevel();
    g.Step(3);
    int extensions = 0;
    for (SceneObject* o : g.Rt().AllObjects())
        extensions += o->Name() == "Orv Extensions";
    EXPECT_EQ(extensions, 1) << "created once per process";
}

// A stored 1 does not survive a start: the loop switches the platform's haptics off and writes 0
// back, so the stored value and the device agree.
TEST(GameLoopStart, HapticsAreOffAfterEveryStart) {
    GameWorld g;
    g.Rt().Prefs().SetInt("HapticEnabled", 1);
    g.Open(1);
    g.Step();
    EXPECT_FALSE(g.Rt().GetPlatform().Haptics().Enabled());
    EXPECT_EQ(g.Rt().Prefs().GetInt("HapticEnabled"), 0);
}

// The store is written directly and no sound function is called by the test, so the zero volume
// shows the loop itself applying the saved switch.
TEST(GameLoopStart, SoundSwitchIsReappliedAtStart) {
    GameWorld g;
    g.Rt().Prefs().SetInt("SoundEnabled", 0);
    g.Open(1);
    g.Step();
    EXPECT_FLOAT_EQ(g.Rt().GetPlatform().Volume().Get(), 0.0f);
}

TEST(GameLoopStart, LowMemoryDevicesLowerTheResolution) {
    {
        // A device with 3072 MB keeps its full height, while 2049 MB below is already low, so the
        // limit lies between the two.
        GameWorld g(WorldOptions{.memoryMB = 3072, .screenW = 1080, .screenH = 1920});
        g.Open(1);
        g.Step();
        EXPECT_EQ(g.Rt().GetPlatform().Quality().ScreenHeight(), 1920);
    }
    GameWorld g(WorldOptions{.memoryMB = 2049, .screenW = 1080, .screenH = 1920});
    g.Open(1);
    g.Step();
    EXPECT_EQ(g.Rt().GetPlatform().Quality().ScreenHeight(), 1024);
    // The aspect ratio is kept: 1080 / 1920 = 0.5625, and 0.5625 * 1024 = 576 pixels of width.
    EXPECT_EQ(g.Rt().GetPlatform().Quality().ScreenWidth(), static_cast<int>(0.5625f * 1024));
    // GameWorld sets the resolution with full screen off, so this value comes from the loop's own
    // call.
    EXPECT_TRUE(g.Rt().GetPlatform().Quality().FullScreen());
}

// Expects an old save to be adjusted by its stored version and level, and the app version to be
// recorded in every case, whether or not something was changed.
TEST(GameLoopStart, VersionMigration) {
    struct Case {
        const char* stored;  // nullptr: no stored version
        int level;
        int expectedLevel;
        bool reload;
    };
    // Rows sit on both sides of each limit. From 1.0 or 1.1, levels 45 and 40 come down to 39
    // while 39 stays; from 0.9, level 34 keeps its number but reloads while 33 does not. Version
    // 0.8 and a missing version change nothing.
    const Case cases[] = {{"1.0", 45, 39, true},   {"1.1", 40, 39, true},  {"1.0", 39, 39, false},
                          {"0.9", 34, 34, true},   {"0.9", 33, 33, false}, {"0.8", 50, 50, false},
                          {nullptr, 50, 50, false}};
    // Opened first in a level scene, or in a practice scene (a playground): the migration is
    // about the saved level either way.
    for (const int scene : {1, 3})
        for (const Case& c : cases) {
            // A fresh world for each case gives an empty store. Scenes stay open, so a
            // SceneChanged can only come from the migration and not from a hand-over.
            GameWorld g(WorldOptions{.exclude = {"Start", "Level3"}, .dontLoadAutoLevel = true});
            if (c.stored) g.Rt().Prefs().SetString("LastInstallVersion", c.stored);
            GameLoop::SetLevel(c.level);
            testsupport::EventRecorder rec;
            g.Open(scene);
            g.Step();
            const std::string label = std::string(c.stored ? c.stored : "none") + " at " +
                                      std::to_string(c.level) + " in scene " +
                                      std::to_string(scene);
            // In the practice scene the loop reads a copy, so the store and the getter are checked
            // apart: a migration that reached only one of them would fail.
            EXPECT_EQ(g.Rt().Prefs().GetInt("CurrentLevel"), c.expectedLevel) << label;
            EXPECT_EQ(GameLoop::Level(), c.expectedLevel) << label;
            EXPECT_EQ(rec.Count(EventName::SceneChanged), c.reload ? 1 : 0) << label;
            EXPECT_EQ(g.Rt().Prefs().GetString("LastInstallVersion"), "2.0") << label;
        }
}

// These counters are static and outlive a scene, so a level scene has to put them back itself.
// Otherwise the next level would start with the last one's numbers, money and speed.
TEST(GameLoopStart, NumberingAndSideChannelsRestartWithEachLevelScene) {
    GameWorld g;
    g.Open(1);
    std::vector<int> numbers;
    for (auto* a : g.Rt().FindComponents<game::AutoIndex>())
        numbers.push_back(a->selfIndex);
    EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2}));
    // Moves the statics away from their starting values, so the checks after the level change
    // cannot pass on values nobody touched.
    game::OrvEventTrigger::TriggerAutoIndex = 5;
    game::MaskStateBehaviour::TriggerAutoIndex = 6;
    game::MaskLevelMoney::CurrentMoney = 70;
    game::PlayerController::ExtraForwardMultiplier = 0.0f;  // a push-back cut short by the fail
    // An object made during the level continues the sequence.
    EXPECT_EQ(g.Rt().CreateObject("late")->AddComponent<game::AutoIndex>()->selfIndex, 3);
    // Four numbers have been handed out by now; without a restart the new scene's objects would
    // get 4, 5 and 6.
    GameLoop::NextLevel();
    g.Step();
    numbers.clear();
    for (auto* a : g.Rt().FindComponents<game::AutoIndex>())
        numbers.push_back(a->selfIndex);
    EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(game::OrvEventTrigger::TriggerAutoIndex, 0);
    EXPECT_EQ(game::MaskStateBehaviour::TriggerAutoIndex, 0);
    EXPECT_EQ(game::MaskLevelMoney::CurrentMoney, 0);
    EXPECT_EQ(game::PlayerController::ExtraForwardMultiplier, 1.0f);
}

TEST(GameLoopStart, ActivatesTheEventSystemShortlyAfterStart) {
    GameWorld g(WorldOptions{.dontLoadAutoLevel = true});
    g.Open(1);
    SceneObject* es = g.Rt().CreateObject("EventSystem");
    es->SetActive(false);
    // The instance exists as soon as the scene is loaded. The reference is set before the first
    // step, so it is in place when the delayed activation comes.
    GameLoop::Instance->eventSystem = Ref<SceneObject>(es);
    // The activation is delayed: still off after five frames, on after seven. The gap leaves a
    // frame of room around the exact moment.
    g.Step(5);
    EXPECT_FALSE(es->ActiveSelf());
    g.Step(2);
    EXPECT_TRUE(es->ActiveSelf());
}

}  // namespace
