/*
 * Tests the tower at the end of a level: masks arriving in the trigger are parked, the last one or
 * the runner starts the finish, and a hand or the runner is brought to the target. The score then
 * rises along the cubes, the stored best and the coins are updated, a marker is put on the best
 * score's cube, and the high-score camera is followed by LevelEnd. The Tower helper builds all
 * this in code, and tests either walk objects into it or call BeginMovement directly. The last
 * tests load the component from scene text, to check that bad field values are refused.
 */
#include "game/course/TowerFinish.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetFolder.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/TextLabel.h"
#include "game/course/MannequinList.h"
#include "game/course/MaskLevelController.h"
#include "game/flow/GameLoop.h"
#include "game/mask/AutoIndex.h"
#include "game/mask/Collectable.h"
#include "game/mask/Collector.h"
#include "game/mask/PlayerController.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Vec3;
using game::GameLoop;
using game::TowerFinish;
using OrvGameBase::EventName;
using ::testing::HasSubstr;

// Length of one step of the test world, used to turn step counts into seconds.
constexpr float kFrame = 1.0f / 60.0f;

// A column of ten unit cubes (cube i spans heights i to i + 1, scores 5i to 5i + 4), the
// reference cubes at heights 0 (score 0) and 10 (score 50), a marker with plate and label.
class Tower {
public:
    // Scores map to cubes by integer division with the interval: 12 / 5 is cube 2, 23 / 5 is cube
    // 4. The reference cubes give the height of a point: 50 points over 10 units, so 0.2 units
    // each.
    explicit Tower(int cubes = 10) {
        world.Rt().Service<engine::PhysicsWorld>();
        auto* root = world.Create("tower");
        root->SetPosition(Vec3(0, 0, 30));
        root->AddComponent<engine::BoxCollider>()->isTrigger = true;
        tower = root->AddComponent<TowerFinish>();
        tower->interval = 5;
        tower->lowestScore = 0;
        tower->highestScore = 50;
        tower->lowestCube = Ref(world.Create("lowest"));
        tower->highestCube = Ref(world.Create("highest"));
        tower->highestCube->SetPosition(Vec3(0, 10, 0));
        tower->dollarParent = Ref(world.Create("dollar"));
        for (int i = 0; i < cubes; ++i) {
            auto* cube = world.Create("cube " + std::to_string(i));
            cube->SetPosition(Vec3(0, static_cast<float>(i) + 0.5f, 32));
            cube->AddComponent<engine::MeshRenderer>();
            // The first child of a cube is its face, which FaceShown relies on.
            world.Create("face", cube);
            tower->towerCubes.push_back(Ref(cube));
        }
        marker = world.Create("high score");
        // The marker and both cameras start inactive, so finding one active later proves that the
        // finish switched it on.
        marker->SetActive(false);
        auto* plate = world.Create("plate", marker);
        auto* holder = world.Create("label", plate);
        label = holder->AddComponent<engine::TextLabel>();
        tower->highScoreCube = Ref(marker);
        towerCam = world.Create("tower cam");
        towerCam->SetActive(false);
        tower->towerCam = Ref(towerCam);
        highScoreCam = world.Create("high score cam");
        highScoreCam->SetActive(false);
        tower->highScoreCam = Ref(highScoreCam);
        tower->handTarget = Ref(world.Create("hand target"));
        tower->handTarget->SetPosition(Vec3(0, 1, 28));
        world.Step();
    }
    ~Tower() {
        // The column and the player's level are static, so they are cleared for the next test; the
        // column goes first, while the world its references point into still exists.
        game::Collector::Collectables.clear();
        game::MaskLevelController::PlayerLevel = 0;
    }

    // Within the class the bare name Ref means this function, which fixes the type to a scene
    // object reference.
    static engine::Ref<engine::SceneObject> Ref(engine::SceneObject* o) {
        return engine::Ref<engine::SceneObject>(o);
    }
    engine::SceneObject* Cube(int i) const {
        return tower->towerCubes[static_cast<size_t>(i)].Get();
    }
    // A cube counts as shown only if both its face object is active and its own renderer is
    // enabled. A false result therefore does not say which of the two was switched off.
    bool FaceShown(int i) const {
        return Cube(i)->FirstChild()->ActiveSelf() &&
               Cube(i)->GetComponent<engine::MeshRenderer>()->Enabled();
    }

    // Seconds from now until the high-score camera comes on and until the level ends.
    struct Timing {
        // Empty if it did not happen within the run, which callers check before comparing times.
        std::optional<float> camera;
        std::optional<float> levelEnd;
    };
    // Time starts at the call, so it should follow BeginMovement directly. The run goes on after
    // both moments are seen, so that a second LevelEnd would still be counted. Since the world is
    // stepped before the time is noted, something that happens in the first step is recorded as 0.
    Timing RunOut(const testsupport::EventRecorder& events, float seconds = 4.0f) {
        Timing t;
        for (float now = 0.0f; now < seconds; now += kFrame) {
            world.Step();
            if (!t.camera && highScoreCam->ActiveSelf()) t.camera = now;
            if (!t.levelEnd && events.Count(EventName::LevelEnd) > 0) t.levelEnd = now;
        }
        return t;
    }

    testsupport::TestWorld world;
    TowerFinish* tower = nullptr;
    engine::SceneObject* marker = nullptr;
    engine::TextLabel* label = nullptr;
    engine::SceneObject* towerCam = nullptr;
    engine::SceneObject* highScoreCam = nullptr;
};

TEST(TowerFinish, ScoreAgainstTheStoredBest) {
    struct Case {
        const char* name;
        int stored;
        int score;
        int expectedBest;
        int markerCube;  // -1: the marker stays hidden
        // Seconds between the end of the score's rise and the high-score camera: none for a new
        // best, 1.25 otherwise.
        float cameraAfterRise;
        // The cube the score itself reaches, which stays widened; the marker instead goes by the
        // best score, so the two can differ.
        int keptWideCube;
    };
    // A new best has to be strictly higher, so equalling 12 waits like a lower score does. With 23
    // stored and 12 scored, the marker goes on cube 23 / 5 = 4 while cube 12 / 5 = 2 stays wide. A
    // best of 99 would be cube 19, which is held at the last one, 9.
    const std::vector<Case> cases = {
        {"first play", 0, 12, 12, 2, 0.0f, 2},
        {"new best over an old one", 7, 23, 23, 4, 0.0f, 4},
        {"lower than the best", 23, 12, 23, 4, 1.25f, 2},
        {"equal to the best", 12, 12, 12, 2, 1.25f, 2},
        {"score 0", 0, 0, 0, -1, 1.25f, 0},
        {"best past the column", 99, 3, 99, 9, 1.25f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tower t;
        GameLoop::SetHighScore(c.stored);
        GameLoop::SetCoin(40);
        game::MaskLevelController::PlayerLevel = c.score;
        testsupport::EventRecorder events;
        t.tower->BeginMovement();
        // The rise takes 0.015 s a point: 0.18 s for a score of 12, and no time for 0.
        const float rise = static_cast<float>(c.score) * 0.015f;
        const Tower::Timing timing = t.RunOut(events);

        EXPECT_EQ(GameLoop::HighScore(), c.expectedBest);
        EXPECT_EQ(GameLoop::Coin(), 40 + c.score);
        EXPECT_EQ(events.Count(EventName::CoinEarned), 1) << "raised even for 0 coins";
        // The dollar climbs 0.2 a point, so a score of 12 leaves it at height 2.4.
        EXPECT_NEAR(t.tower->dollarParent->Position().y, 0.2f * c.score, 1e-4f);
        ASSERT_TRUE(timing.camera && timing.levelEnd);
        // The tolerance of two and a half frames covers events that land on whole frames. For 12
        // against a best of 23 the camera is due at 0.18 + 1.25 = 1.43 s and the level end at 2.18
        // s, well inside the 4 s run.
        EXPECT_NEAR(*timing.camera, rise + c.cameraAfterRise, 2.5f * kFrame);
        EXPECT_NEAR(*timing.levelEnd - *timing.camera, 0.75f, 2.5f * kFrame);
        EXPECT_EQ(events.Count(EventName::LevelEnd), 1);
        if (c.markerCube < 0) {
            EXPECT_FALSE(t.marker->ActiveSelf());
        } else {
            EXPECT_TRUE(t.marker->ActiveSelf());
            EXPECT_EQ(t.marker->Parent(), t.Cube(c.markerCube));
            EXPECT_EQ(t.label->GetText(), std::to_string(c.expectedBest));
            // The marker takes the place of its cube, whose own look has to be hidden. The loop
            // below checks that the other cubes are still shown.
            EXPECT_FALSE(t.FaceShown(c.markerCube));
        }
        for (int i = 0; i < 10; ++i) {
            if (i == c.markerCube) continue;
            EXPECT_TRUE(t.FaceShown(i)) << "cube " << i;
        }
        EXPECT_NEAR(t.Cube(c.keptWideCube)->LocalScale().x, 1.2f, 1e-3f) << "reached cube";
        for (int i = 0; i < 10; ++i) {
            // The marker's cube is left out of the check for normal width, as is the reached one,
            // which was checked above.
            if (i == c.keptWideCube || i == c.markerCube) continue;
            EXPECT_NEAR(t.Cube(i)->LocalScale().x, 1.0f, 1e-3f) << "cube " << i;
        }
    }
}

TEST(TowerFinish, MarkerUsesTheTopCubeOrTheOneBelowAnEmptySlot) {
    Tower t;
    GameLoop::SetHighScore(80);
    // 80 / 5 = 16 lies past the ten cubes, so the top one is used. Asking again must give the same
    // answer, although the marker is already there.
    EXPECT_EQ(t.tower->SetHighscoreCube(16, false), 9);
    EXPECT_EQ(t.tower->SetHighscoreCube(16, false), 9);
    t.tower->towerCubes[9] = engine::Ref<engine::SceneObject>();
    // With slot 9 empty the marker moves one cube down.
    EXPECT_EQ(t.tower->SetHighscoreCube(16, false), 8);
    EXPECT_EQ(t.marker->Parent(), t.Cube(8));
    EXPECT_FALSE(t.FaceShown(8));
    t.tower->towerCubes[8] = engine::Ref<engine::SceneObject>();
    // With slot 8 empty as well the result is -1, even though cubes 0 to 7 are still there: the
    // search goes one slot below the top and no further.
    EXPECT_EQ(t.tower->SetHighscoreCube(16, false), -1);
    // Once a new best is placed, later placements are refused.
    EXPECT_EQ(t.tower->SetHighscoreCube(3, true), 3);
    // The return value is still the cube for the number asked, so 5 does not mean that the marker
    // moved. The parent and the visible face of cube 5 show that it stayed on 3.
    EXPECT_EQ(t.tower->SetHighscoreCube(5, false), 5);
    EXPECT_EQ(t.marker->Parent(), t.Cube(3));
    EXPECT_TRUE(t.FaceShown(5));
}

TEST(TowerFinish, RunnerArrivingIsBroughtToTheTargetAndTheScoreRises) {
    Tower t;
    GameLoop::SetHighScore(0);
    game::MaskLevelController::PlayerLevel = 6;
    // As in the scenes: the runner's body holds the controller, its mask the carrier tag.
    auto* runner = t.world.Create("Runner");
    runner->AddComponent<engine::RigidBody>()->isKinematic = true;
    // Disabled, so the controller's own updates stay out of the way of the positions set here.
    runner->AddComponent<game::PlayerController>()->SetEnabled(false);
    auto* runnerMask = t.world.Create("Runner Mask", runner);
    runnerMask->SetTag("Player");
    runnerMask->AddComponent<engine::RigidBody>()->isKinematic = true;
    // The collider is on the mask, not on the runner, so the tower has to find the runner from the
    // child that touched it.
    runnerMask->AddComponent<engine::BoxCollider>();
    t.world.Step();
    testsupport::EventRecorder events;
    // Straight onto the tower's own position; two steps are enough for the contact to be handled.
    runner->SetPosition(Vec3(0, 0, 30));
    t.world.Step(2);
    EXPECT_EQ(events.Count(EventName::PlayerWin), 1);
    EXPECT_TRUE(t.towerCam->ActiveSelf());
    // With the trigger off, nothing else that arrives can start the finish again.
    EXPECT_FALSE(t.tower->GetComponent<engine::BoxCollider>()->Enabled());
    EXPECT_EQ(runner->Parent(), t.tower->handTarget.Get());
    const Tower::Timing timing = t.RunOut(events);
    // The body is gone by the end of the run, and a local position of zero means that the runner
    // has reached the target it is now a child of.
    EXPECT_EQ(runner->GetComponent<engine::RigidBody>(), nullptr);
    EXPECT_NEAR(glm::length(runner->LocalPosition()), 0.0f, 1e-4f);
    EXPECT_EQ(GameLoop::HighScore(), 6);
    EXPECT_TRUE(timing.levelEnd.has_value());
}

// A mask of the column walking into the tower. Masks carry the carrier tag, as the runner's
// own mask does.
engine::SceneObject* ParkMask(Tower& t, const std::string& name) {
    auto* o = t.world.Create(name);
    o->SetTag("Player");
    o->AddComponent<engine::RigidBody>()->isKinematic = true;
    o->AddComponent<engine::BoxCollider>();
    o->AddComponent<game::AutoIndex>();
    auto* c = o->AddComponent<game::Collectable>();
    c->collectableType = game::CollectableType::Mask;
    // The step lets the new components start before the event hands the mask to the column. A
    // Collector must already be in the world to take it.
    t.world.Step();
    OrvGameBase::Events::InvokeEvent(EventName::AddCollactableToStack, engine::Arg(c));
    return o;
}

TEST(TowerFinish, MasksAreParkedAndTheLastOneStartsTheFinishWithOrWithoutAHand) {
    for (bool withHand : {true, false}) {
        SCOPED_TRACE(withHand ? "with hand" : "without hand");
        Tower t;
        GameLoop::SetHighScore(0);
        game::MaskLevelController::PlayerLevel = 4;
        auto* runner = t.world.Create("Runner");
        runner->AddComponent<game::PlayerController>()->SetEnabled(false);
        runner->AddComponent<game::Collector>();
        auto* hand = t.world.Create("hand");
        // Without this the tower has no hand and has to fall back on the runner, which the second
        // pass checks.
        if (withHand) t.tower->hand = Tower::Ref(hand);
        auto* list = t.world.Create("places")->AddComponent<game::MannequinList>();
        auto* left = t.world.Create("left place");
        left->SetPosition(Vec3(-3, 0, 30));
        auto* right = t.world.Create("right place");
        right->SetPosition(Vec3(3, 0, 30));
        // One place on each side, exactly enough for the two masks.
        list->leftMannequins = {Tower::Ref(left)};
        list->rightMannequins = {Tower::Ref(right)};
        t.tower->mannequinList = engine::Ref<game::MannequinList>(list);
        t.world.Step();
        engine::SceneObject* first = ParkMask(t, "first");
        engine::SceneObject* second = ParkMask(t, "second");
        testsupport::EventRecorder events;
        // The runner (no collider of its own) pushes its column into the tower.
        bool columnEmptyAtStart = false;
        // The runner advances 0.05 a frame from z = 20 and the loop ends at PlayerWin, so the
        // runner itself stays short of the tower at z = 30 (29.95 at most). Without a limit, a
        // finish that never starts would hang the test.
        for (int i = 0; i < 200 && events.Count(EventName::PlayerWin) == 0; ++i) {
            runner->SetPosition(Vec3(0, 0, 20.0f + 0.05f * static_cast<float>(i)));
            t.world.Step();
            // Overwritten after each step, so the value kept is the one from the frame in which
            // PlayerWin was raised. Entries whose mask is no longer alive do not count as part of
            // the column.
            columnEmptyAtStart = std::none_of(
                game::Collector::Collectables.begin(), game::Collector::Collectables.end(),
                [](const engine::Ref<game::Collectable>& c) { return c.IsAlive(); });
        }
        EXPECT_EQ(events.Count(EventName::PlayerWin), 1);
        EXPECT_TRUE(columnEmptyAtStart) << "the finish waits for the last mask";
        const Tower::Timing timing = t.RunOut(events);
        // The mask added last runs furthest ahead, so it arrives first and parks on the left.
        EXPECT_NEAR(glm::distance(second->Position(), left->Position()), 0.0f, 1e-3f);
        EXPECT_NEAR(glm::distance(first->Position(), right->Position()), 0.0f, 1e-3f);
        EXPECT_EQ((withHand ? hand : runner)->Parent(), t.tower->handTarget.Get());
        EXPECT_EQ(GameLoop::HighScore(), 4);
        EXPECT_TRUE(timing.levelEnd.has_value()) << "the level ends";
        EXPECT_EQ(t.world.Log().Contains("no hand is set; the runner is brought"), !withHand);
        // A place is taken out of its list when a mask is given it, so both lists end up empty.
        EXPECT_TRUE(list->leftMannequins.empty() && list->rightMannequins.empty());
    }
}

TEST(TowerFinish, ASecondContactOfAParkedMaskTakesNoSecondPlace) {
    Tower t;
    auto* runner = t.world.Create("Runner");
    runner->AddComponent<game::Collector>();
    auto* list = t.world.Create("places")->AddComponent<game::MannequinList>();
    list->leftMannequins = {Tower::Ref(t.world.Create("left place"))};
    list->rightMannequins = {Tower::Ref(t.world.Create("right place"))};
    t.tower->mannequinList = engine::Ref<game::MannequinList>(list);
    t.world.Step();
    engine::SceneObject* first = ParkMask(t, "first");
    ParkMask(t, "second");
    testsupport::EventRecorder events;
    auto* collider = first->GetComponent<engine::BoxCollider>();
    // The handler is called directly, as two contacts of one mask in a row are hard to produce by
    // stepping. The first call uses the left place; the second must not use the right one, nor
    // count as the arrival of the last mask.
    t.tower->OnTriggerEntered(*collider);
    t.tower->OnTriggerEntered(*collider);
    EXPECT_TRUE(list->leftMannequins.empty());
    EXPECT_EQ(list->rightMannequins.size(), 1u) << "kept for the second mask";
    // The second mask is still in the column, so the finish must not begin.
    EXPECT_EQ(events.Count(EventName::PlayerWin), 0);
}

// ---- load-time checks ---------------------------------------------------------------------

std::string TowerScene(const std::string& fields, float highestY = 10.0f) {
    // The fields are pasted in after a comma, so the text must hold at least one field for the
    // scene to be valid JSON. Height 10 for the upper cube is valid; passing 0 puts it level with
    // the lower one.
    return R"({"objects": [
      {"id": "low"},
      {"id": "high", "transform": {"position": [0, )" +
           std::to_string(highestY) + R"(, 0]}},
      {"id": "dollar"},
      {"id": "tower", "components": [{"type": "TowerFinish", "fields": {
        "lowestCube": {"ref": "low"}, "highestCube": {"ref": "high"},
        "dollarParent": {"ref": "dollar"}, )" +
           fields + R"(}}]}]})";
}

TEST(TowerFinish, BadScoresIntervalOrReferenceCubesAreRefusedAtLoad) {
    testsupport::TestWorld world;  // registers the game's types
    struct Case {
        const char* name;
        std::string scene;
        std::string expected;
    };
    // Every message has to lead with this path of scene, object and component, so that a bad value
    // can be found from the text alone.
    const std::string where =
        "scenes/T.scene: object 'tower' (id tower): component 'TowerFinish': ";
    // Fields left out keep their defaults, so each case has just one bad value. Equal scores or
    // level cubes would leave no range to place a score in.
    const std::vector<Case> cases = {
        {"zero interval", TowerScene(R"("lowestScore": 0, "highestScore": 50, "interval": 0)"),
         where + "field 'interval': must be positive, got 0"},
        {"negative interval", TowerScene(R"("highestScore": 50, "interval": -5)"),
         where + "field 'interval'"},
        {"equal scores", TowerScene(R"("lowestScore": 20, "highestScore": 20)"),
         where + "field 'highestScore': must differ from lowestScore"},
        {"cubes level", TowerScene(R"("highestScore": 50)", 0.0f),
         where + "field 'highestCube': stands at the same height as lowestCube"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::SceneLoader loader(
            engine::AssetFolder::InMemory({{"scenes/T.scene", c.scene}}));
        // The inner catch looks at the message and throws again, so that EXPECT_THROW still sees
        // the exception and checks its type.
        EXPECT_THROW(
            {
                try {
                    loader.LoadScene("scenes/T.scene");
                } catch (const engine::SceneError& e) {
                    EXPECT_THAT(e.what(), HasSubstr(c.expected));
                    throw;
                }
            },
            engine::SceneError);
        // Validate returns the problems as a list instead of throwing, and its first entry has to
        // carry the same message as the exception.
        const auto problems = loader.Validate("scenes/T.scene");
        ASSERT_FALSE(problems.empty());
        EXPECT_THAT(problems.front(), HasSubstr(c.expected));
    }
    // The same scene with usable scores and the default interval passes, so the refusals above
    // come from the bad values and not from the scene's layout.
    const engine::SceneLoader good(engine::AssetFolder::InMemory(
        {{"scenes/T.scene", TowerScene(R"("lowestScore": 0, "highestScore": 50)")}}));
    EXPECT_TRUE(good.Validate("scenes/T.scene").empty());
}

TEST(TowerFinish, ABadOverrideIsReportedAtThePlacingScene) {
    testsupport::TestWorld world;
    // The template is valid by itself: its interval is the default and its cubes stand 10 apart.
    // The zero interval comes in through the override in the scene that places it.
    const std::string tower = R"({"objects": [
      {"id": "root", "components": [{"type": "TowerFinish", "fields": {
        "lowestCube": {"ref": "low"}, "highestCube": {"ref": "high"},
        "dollarParent": {"ref": "dollar"}, "highestScore": 50}}]},
      {"id": "low", "parent": "root"},
      {"id": "high", "parent": "root", "transform": {"position": [0, 10, 0]}},
      {"id": "dollar", "parent": "root"}]})";
    const std::string scene = R"({"objects": [{"id": "t", "template": "templates/Tower.template",
      "overrides": {"root/TowerFinish": {"interval": 0}}}]})";
    const engine::SceneLoader loader(engine::AssetFolder::InMemory(
        {{"templates/Tower.template", tower}, {"scenes/T.scene", scene}}));
    const auto problems = loader.Validate("scenes/T.scene");
    // Exactly one problem: the override must not be reported a second time against the template.
    // The message names the placing scene and the override's key, which is where the value has to
    // be changed.
    ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
    EXPECT_THAT(problems[0], HasSubstr("scenes/T.scene: object 't' (id t): override "
                                       "'root/TowerFinish': field 'interval': must be positive"));
}

}  // namespace
