// The bonus stage as a stop of the level cycle: after every fourth level the cycle plays the
// bonus scene once, then the next level, whatever fails, retries, replays and restarts happen
// on the way; the level label and the analytics name the stop a bonus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/services/GameAnalytics.h"
#include "engine/services/PublisherSdk.h"
#include "engine/ui/TextLabel.h"
#include "framework/RunState.h"
#include "game/flow/Ads.h"
#include "game/flow/Analytics.h"
#include "game/flow/GameLoop.h"
#include "game/flow/StoredChange.h"
#include "game/motion/BonusStage.h"
#include "game/ui/LevelText.h"
#include "game/ui/SuccessUI.h"
#include "nlohmann/json.hpp"
#include "tests/support/TestWorld.h"

using namespace engine;
using game::GameLoop;

namespace {

const std::vector<std::string> kBuild = {"scenes/Start.scene", "scenes/Level1.scene",
                                         "scenes/Level2.scene", "scenes/Level3.scene",
                                         "scenes/Bonus.scene"};
const std::vector<std::string> kExcluded = {"Start", "Bonus"};

std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return path.substr(slash + 1, path.size() - slash - 1 - 6);
}

// A build of three levels and the bonus stage; each scene holds a camera, a game loop (the
// bonus and the start scene as the real ones are set) and the level label.
class CycleWorld {
public:
    CycleWorld() {
        OrvGameBase::RunState::ResetAll();
        world_.Rt().SetBuildList(kBuild);
        world_.Rt().SetSceneLoader([](const std::string& path) { return Build(path); });
    }
    ~CycleWorld() { OrvGameBase::RunState::ResetAll(); }

    // What a new process does: forgets the process state and opens the first scene, which
    // hands over to the cycle's scene.
    void Launch() {
        OrvGameBase::RunState::ResetAll();
        world_.Rt().LoadSceneNow(0);
        Settle();
    }
    void Settle() { world_.Step(3); }
    std::string Scene() { return NameOf(world_.Rt().ScenePath(world_.Rt().ActiveSceneIndex())); }
    std::string Label() {
        for (auto* t : world_.Rt().FindComponents<game::LevelText>())
            if (auto* l = t->Owner()->GetComponent<TextLabel>()) return l->text;
        return "";
    }
    void Win() {
        GameLoop::LevelEnd(Arg());
        GameLoop::LoadLevel();  // the success screen's NEXT
        Settle();
    }
    void Fail() {
        GameLoop::LevelFail(Arg());
        GameLoop::LoadLevel();  // the fail screen's RETRY
        Settle();
    }
    Runtime& Rt() { return world_.Rt(); }
    template <typename T>
    T* Find() {
        const auto found = world_.Rt().FindComponents<T>();
        return found.empty() ? nullptr : found.front();
    }
    // The mask thrown at the green target lands (the stage's end follows 1.5 s later).
    void LandOnGreen() {
        auto* stage = Find<game::BonusStage>();
        ASSERT_NE(stage, nullptr) << "not in the bonus stage but in " << Scene();
        stage->Decided(Arg(1.0f));
        ASSERT_TRUE(stage->landed);
    }
    // REPLAY (AD) on the success screen of the stop just won, the ad watched to its end.
    void Replay() {
        Settle();  // the screen reads the level it was loaded for after its first frame
        auto* screen = Find<game::SuccessUI>();
        auto* ads = Find<game::Ads>();
        ASSERT_TRUE(screen && ads);
        screen->Rewind();
        ads->OnRewardedSuccess();
        Settle();
    }
    // Past the stage's end after the landing (1.5 s): the stage ends the level itself.
    void PassTheEnd() { world_.Step(100); }
    void Next() {
        GameLoop::LoadLevel();  // the success screen's NEXT
        Settle();
    }

private:
    static ObjectTree Build(const std::string& path) {
        ObjectTree tree;
        SceneObject* cam = tree.Add("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        auto* loop = tree.Add("Game Loop")->AddComponent<GameLoop>();
        loop->excludeLevels = kExcluded;
        loop->dontLoadAutoLevel = NameOf(path) == "Bonus";
        // The stage's rules without a runner or a mask: a decided throw lands at once.
        if (NameOf(path) == "Bonus") tree.Add("Bonus Stage")->AddComponent<game::BonusStage>();
        tree.Add("Screens")->AddComponent<game::SuccessUI>();
        SceneObject* label = tree.Add("Level Label");
        label->AddComponent<TextLabel>();
        label->AddComponent<game::LevelText>();
        return tree;
    }
    testsupport::TestWorld world_;
};

// The stops a player passes: levels 1, 2, ... on the three scenes in turn, the bonus stage
// after every fourth.
std::vector<std::string> ExpectedStops(size_t count) {
    std::vector<std::string> stops;
    for (int level = 1; stops.size() < count; ++level) {
        stops.push_back("Level" + std::to_string((level - 1) % 3 + 1));
        if (level % GameLoop::kBonusEvery == 0 && stops.size() < count) stops.push_back("Bonus");
    }
    return stops;
}

TEST(BonusCycle, LongCycleWithFailsRetriesAndRestartsNeitherSkipsNorRepeatsAStop) {
    CycleWorld w;
    w.Launch();
    // Wins interleaved with fails and restarts, so that fails and restarts fall on every
    // kind of stop (a level, the level before the bonus, the bonus itself).
    enum Step { Win, Fail, Restart };
    // Six wins a round against stops that repeat every five: each round shifts by one stop.
    const std::vector<Step> pattern = {Win, Win, Fail, Win, Restart, Win, Fail, Win, Win, Restart};
    std::vector<std::string> won;
    int restartsInBonus = 0, failsBeforeBonus = 0;
    for (int i = 0; won.size() < 40; ++i) {
        const std::string at = w.Scene();
        switch (pattern[static_cast<size_t>(i) % pattern.size()]) {
            case Win:
                won.push_back(at);
                w.Win();
                break;
            case Fail:
                failsBeforeBonus += GameLoop::Level() % GameLoop::kBonusEvery == 0;
                w.Fail();
                ASSERT_EQ(w.Scene(), at) << "a retry plays the same stop again";
                break;
            case Restart:
                restartsInBonus += at == "Bonus";
                w.Launch();
                ASSERT_EQ(w.Scene(), at) << "a restart resumes the stop it left";
                break;
        }
    }
    EXPECT_EQ(won, ExpectedStops(won.size()));
    // The pattern reached the cases that matter.
    EXPECT_GT(restartsInBonus, 0);
    EXPECT_GT(failsBeforeBonus, 0);
    // Level numbers went on through the bonus stages: 40 stops hold 32 levels and 8 bonuses.
    EXPECT_EQ(GameLoop::Level(), 33);
    EXPECT_EQ(GameLoop::BonusStagesPlayed(), 8);
}

TEST(BonusCycle, ReplayingTheFourthLevelPlaysTheBonusStageOnceAfterIt) {
    CycleWorld w;
    w.Launch();
    for (int i = 0; i < 4; ++i)
        w.Win();
    ASSERT_EQ(w.Scene(), "Bonus");
    // The success screen's replay of level 4 (REPLAY after the win, before NEXT).
    GameLoop::LoadSpecificLevel(4);
    w.Settle();
    EXPECT_EQ(w.Scene(), "Level1");  // level 4 plays the first scene again (three scenes)
    w.Win();
    EXPECT_EQ(w.Scene(), "Bonus");
    w.Win();
    EXPECT_EQ(w.Scene(), "Level2");
    EXPECT_EQ(GameLoop::Level(), 5);
}

TEST(BonusCycle, APlayerStoppedInTheBonusStageIsPaidOnceAndResumesWhereItWas) {
    // Where the process stops: before the throw, after the mask landed (the pay shown, the
    // stage's end 1.5 s away), or, in an older build that wrote a pay as a record first and
    // then key by key, inside the pay with only its record written.
    enum Stop { BeforeTheThrow, AfterTheLanding, InsideThePay, AfterADamagedRecord };
    struct Case {
        Stop stop;
        bool paid;
        const char* resumesIn;
    } cases[] = {{BeforeTheThrow, false, "Bonus"},
                 {AfterTheLanding, true, "Level2"},
                 {InsideThePay, true, "Level2"},
                 {AfterADamagedRecord, false, "Bonus"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resumesIn + std::string(" stop ") + std::to_string(c.stop));
        CycleWorld w;
        w.Launch();
        for (int i = 0; i < 4; ++i)
            w.Win();
        ASSERT_EQ(w.Scene(), "Bonus");
        GameLoop::SetCoin(100);
        GameLoop::SetOtherCurrency(2);
        PrefsStore& store = w.Rt().Prefs();
        switch (c.stop) {
            case BeforeTheThrow:
                break;
            case AfterTheLanding:
                w.LandOnGreen();
                EXPECT_EQ(GameLoop::Coin(), 150) << "the pay shows when the mask lands";
                break;
            case InsideThePay:
                // As an older build's pay wrote it, first of all.
                store.SetString(game::StoredChange::kKey,
                                "CurrentCoin=150;OtherCurrency=5;BonusStagesPlayed=1");
                break;
            case AfterADamagedRecord:
                store.SetString(game::StoredChange::kKey, "CurrentCoin=150;OtherCurrency=lots");
                break;
        }
        // Two restarts: the second must not pay or move anything again.
        for (int restart = 0; restart < 2; ++restart) {
            w.Launch();
            EXPECT_EQ(w.Scene(), c.resumesIn) << "restart " << restart;
            EXPECT_EQ(GameLoop::Coin(), c.paid ? 150 : 100) << "restart " << restart;
            EXPECT_EQ(GameLoop::OtherCurrency(), c.paid ? 5 : 2) << "restart " << restart;
            EXPECT_FALSE(store.HasKey(game::StoredChange::kKey));
        }
        EXPECT_EQ(GameLoop::Level(), 5);
        if (!c.paid) {
            // The stage owed is played and paid then, once.
            w.LandOnGreen();
            w.PassTheEnd();
            w.Next();
            EXPECT_EQ(w.Scene(), "Level2");
            EXPECT_EQ(GameLoop::Coin(), 150);
            EXPECT_EQ(GameLoop::OtherCurrency(), 5);
        }
    }
}

TEST(BonusCycle, ReplayOnASuccessScreenPlaysThatStopAgainAndTheCycleGoesOn) {
    struct Case {
        int wins;  // stops won before the replayed one
        const char* replayed;
        int levelAfter;  // the stored level once the replayed stop is won again
    } cases[] = {{2, "Level3", 4}, {4, "Bonus", 5}, {3, "Level1", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replayed);
        CycleWorld w;
        w.Launch();
        for (int i = 0; i < c.wins; ++i)
            w.Win();
        ASSERT_EQ(w.Scene(), c.replayed);
        const bool bonus = w.Scene() == "Bonus";
        if (bonus) {
            w.LandOnGreen();
            w.PassTheEnd();
        } else {
            GameLoop::LevelEnd(Arg());
        }
        w.Replay();
        EXPECT_EQ(w.Scene(), c.replayed);
        EXPECT_EQ(GameLoop::InCycleBonus(), bonus);
        if (bonus) {
            EXPECT_EQ(w.Label(), "BONUS 1");
            w.LandOnGreen();
            w.PassTheEnd();
            w.Next();
        } else {
            w.Win();
        }
        EXPECT_EQ(GameLoop::Level(), c.levelAfter);
        // The stop after the replayed one: the bonus stage after level 4, once.
        EXPECT_EQ(w.Scene(), ExpectedStops(static_cast<size_t>(c.wins) + 2).back());
    }
}

TEST(BonusCycle, AStoreFromBeforeTheBonusStageOwesNone) {
    // A player at level 9 (two bonus stages reached) whose store never counted bonus stages.
    CycleWorld w;
    GameLoop::SetLevel(9);
    w.Launch();
    EXPECT_EQ(w.Scene(), "Level3");
    EXPECT_EQ(GameLoop::BonusStagesPlayed(), 2);
    for (int i = 0; i < 4; ++i)
        w.Win();
    EXPECT_EQ(w.Scene(), "Bonus");  // after level 12
}

TEST(BonusCycle, OpenedForItselfTheBonusSceneIsPracticeAndMovesNothing) {
    CycleWorld w;
    w.Launch();
    w.Rt().LoadSceneNow(4);
    w.Settle();
    EXPECT_FALSE(GameLoop::InCycleBonus());
    GameLoop::LevelEnd(Arg());
    EXPECT_EQ(w.Rt().Prefs().GetInt("CurrentLevel", 1), 1);
    EXPECT_EQ(w.Rt().Prefs().GetInt(GameLoop::kBonusPlayedKey, -1), 0);
}

TEST(BonusCycle, TheLabelAndTheAnalyticsNameTheBonusStage) {
    CycleWorld w;
    w.Launch();
    EXPECT_EQ(w.Label(), "LEVEL 1");
    for (int i = 0; i < 4; ++i)
        w.Win();
    ASSERT_EQ(w.Scene(), "Bonus");
    EXPECT_TRUE(GameLoop::InCycleBonus());
    EXPECT_EQ(w.Label(), "BONUS 1");
    w.Win();
    EXPECT_EQ(w.Label(), "LEVEL 5");

    std::vector<std::string> progression;
    for (const auto& line : w.Rt().Service<GameAnalytics>().Lines()) {
        const auto j = nlohmann::json::parse(line);
        if (j["event"] == "progression")
            progression.push_back(j["status"].get<std::string>() + " " +
                                  j["progression"].get<std::string>());
    }
    ASSERT_GE(progression.size(), 3u);
    // The bonus stage's start and end, between level 4's end and level 5's start.
    const std::vector<std::string> tail(progression.end() - 4, progression.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"complete 00004", "start bonus_00001",
                                              "complete bonus_00001", "start 00005"}));
    // The publisher counts levels only: the bonus stage's end is no completed level 5.
    std::vector<int> completed;
    for (const auto& r : w.Rt().Service<PublisherSdk>().Reports())
        if (r.kind == PublisherSdk::LevelReport::Completed) completed.push_back(r.level);
    EXPECT_EQ(completed, (std::vector<int>{1, 2, 3, 4}));
}

}  // namespace
