// The bonus stage as a stop of the level cycle: after every fourth level the cycle plays the
// bonus scene once, then the next level, whatever fails, retries, replays and restarts happen
// on the way; the level label and the analytics name the stop a bonus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/platform/GameAnalytics.h"
#include "engine/platform/PublisherSdk.h"
#include "engine/render/Camera.h"
#include "engine/ui/TextLabel.h"
#include "game/flow/Analytics.h"
#include "game/flow/GameLoop.h"
#include "game/ui/LevelText.h"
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
        GameLoop::ResetProcessState();
        world_.Rt().SetBuildList(kBuild);
        world_.Rt().SetSceneLoader([](const std::string& path) { return Build(path); });
    }
    ~CycleWorld() { GameLoop::ResetProcessState(); }

    // What a new process does: forgets the process state and opens the first scene, which
    // hands over to the cycle's scene.
    void Launch() {
        GameLoop::ResetProcessState();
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

private:
    static ObjectTree Build(const std::string& path) {
        ObjectTree tree;
        SceneObject* cam = tree.Add("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        auto* loop = tree.Add("Game Loop")->AddComponent<GameLoop>();
        loop->excludeLevels = kExcluded;
        loop->dontLoadAutoLevel = NameOf(path) == "Bonus";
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
