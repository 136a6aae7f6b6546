// The finish templates loaded from the game's assets folder as the levels load them: the
// mannequins' take animation drives the take through its clip events, the thief idles in its
// own state, and the tower's column, marker and references fit its score arithmetic.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationController.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/AssetFolder.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/TextLabel.h"
#include "game/course/MannequinController.h"
#include "game/course/MannequinList.h"
#include "game/course/ThiefController.h"
#include "game/course/TowerFinish.h"
#include "game/mask/AutoIndex.h"
#include "game/mask/Collectable.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::AssetRef;
using engine::SceneObject;

// Fixture that gives each test a fresh world wired to the real assets folder, so the templates are
// checked as shipped rather than as copies built in code. SetUp connects the folder to both
// template loading and animation, and Make then turns a template path into a live object that has
// already run for a moment.
class FinishTemplates : public ::testing::Test {
protected:
    void SetUp() override {
        assets_ = std::make_shared<engine::AssetFolder>(MASKRUN_ASSETS_DIR);
        engine::SceneLoader(assets_).Install(world_.Rt());
        world_.Rt().Service<engine::AnimationSystem>().SetAssets(assets_);
        // Comes after the loader is installed, since this is itself a template path, and before
        // any template a test makes.
        world_.Rt().Instantiate(AssetRef{"templates/course/FinishMaterials.template"});
    }
    // Instantiates a template and steps the world twice, so callers see the object after its first
    // updates, not as it was just loaded. The world owns the result; tests only borrow the
    // pointer.
    SceneObject* Make(const std::string& path) {
        SceneObject* o = world_.Rt().Instantiate(AssetRef{path});
        world_.Step(2);
        return o;
    }

    // Declared before the world, so it is destroyed after it.
    std::shared_ptr<engine::AssetFolder> assets_;
    testsupport::TestWorld world_;
};

// Runs the same take for both templates in one world. The flag picks the template and also serves
// as the expected value for everything that differs between them.
TEST_F(FinishTemplates, TakeAnimationBringsTheMaskToHandThenHeadAndTheThiefIdlesApart) {
    for (const bool thief : {false, true}) {
        SCOPED_TRACE(thief ? "thief" : "mannequin");
        SceneObject* m = Make(thief ? "templates/course/ThiefMannequin.template"
                                    : "templates/course/Mannequin.template");
        auto* animator = m->GetComponent<engine::AnimationController>();
        auto* controller = m->GetComponent<game::MannequinController>();
        ASSERT_NE(animator, nullptr);
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->isThief, thief);
        // Compares presence with the flag, so a plain mannequin that carries the thief's component
        // fails as well.
        EXPECT_EQ(m->GetComponent<game::ThiefController>() != nullptr, thief);
        EXPECT_EQ(animator->CurrentStateName(), thief ? "animIdle01Thief" : "Idle");

        SceneObject* head = controller->headTarget.Get();
        ASSERT_NE(head, nullptr);
        auto* maskObject = world_.Create("mask");
        maskObject->AddComponent<engine::RigidBody>();
        maskObject->AddComponent<game::AutoIndex>();
        auto* mask = maskObject->AddComponent<game::Collectable>();
        mask->collectableType = game::CollectableType::Mask;
        world_.Step();
        // The mask has to be assigned before the trigger, because the take started by it moves
        // whatever mask the controller holds.
        controller->mask = engine::Ref<game::Collectable>(mask);
        animator->SetTrigger("Take");
        world_.Step(60 * 2);
        EXPECT_EQ(maskObject->Parent(), head) << "both clip events ran";
        // The hand target is gone once the take is over, so the mask can only have stayed in the
        // world by moving on to the head.
        EXPECT_FALSE(controller->handTarget.IsAlive());
        EXPECT_NEAR(m->Euler().y, 180.0f, 0.5f);
        // World scale, not local: being parented under a scaled head would show up here.
        EXPECT_NEAR(maskObject->LossyScale().x, 1.0f, 1e-3f) << "the mask keeps its size";
    }
}

TEST_F(FinishTemplates, AvenueListsItsMannequinsOnBothSides) {
    SceneObject* avenue = Make("templates/course/MannequinAvenue.template");
    auto* list = avenue->GetComponent<game::MannequinList>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->leftMannequins.size(), 3u);
    ASSERT_EQ(list->rightMannequins.size(), 3u);
    // Left places lie below x = -1 and right ones above x = 1, which leaves a strip two units wide
    // free between the rows.
    for (const auto& place : list->leftMannequins) {
        ASSERT_TRUE(place);
        EXPECT_LT(place->Position().x, -1.0f);
        EXPECT_NE(place->GetComponent<game::MannequinController>(), nullptr);
    }
    for (const auto& place : list->rightMannequins) {
        ASSERT_TRUE(place);
        EXPECT_GT(place->Position().x, 1.0f);
    }
}

// Every column height the levels use (Tower.template, TowerN.template).
std::vector<std::string> TowerTemplates() {
    std::vector<std::string> out;
    // Scanning the folder means a newly added tower height is tested without touching this list.
    for (const auto& e : std::filesystem::directory_iterator(std::string(MASKRUN_ASSETS_DIR) +
                                                             "/templates/course")) {
        const std::string name = e.path().filename().string();
        if (name.rfind("Tower", 0) == 0 && e.path().extension() == ".template")
            out.push_back("templates/course/" + name);
    }
    // Directory iteration has no specified order; sorting keeps runs and their traces repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(FinishTemplates, TowerColumnMatchesItsScoresAndMarker) {
    const std::vector<std::string> towers = TowerTemplates();
    // Without this, an empty list would skip the loop and pass with nothing checked.
    ASSERT_FALSE(towers.empty());
    for (const std::string& path : towers) {
        SCOPED_TRACE(path);
        SceneObject* towerObject = Make(path);
        auto* tower = towerObject->GetComponent<game::TowerFinish>();
        ASSERT_NE(tower, nullptr);
        EXPECT_TRUE(tower->CheckFields().empty());
        // Height gained per score point, measured between the centres of the lowest and highest
        // cubes. With centres 9 units apart and scores 0 to 90 it is 0.1. The two scores must
        // differ.
        const float perPoint =
            (tower->highestCube->Position().y - tower->lowestCube->Position().y) /
            static_cast<float>(tower->highestScore - tower->lowestScore);
        for (size_t i = 0; i < tower->towerCubes.size(); ++i) {
            SCOPED_TRACE("cube " + std::to_string(i));
            SceneObject* cube = tower->towerCubes[i].Get();
            ASSERT_NE(cube, nullptr);
            EXPECT_NE(cube->GetComponent<engine::MeshRenderer>(), nullptr);
            EXPECT_FLOAT_EQ(cube->LocalScale().x, 1.0f) << "the pulse widens to 1.2";
            auto* face = cube->FirstChild()->GetComponentInChildren<engine::TextLabel>(true);
            ASSERT_NE(face, nullptr);
            // Cubes are listed from the bottom up and each is labelled with the first score it
            // covers: with an interval of 10, cube 3 reads 30.
            const int low = static_cast<int>(i) * tower->interval;
            EXPECT_EQ(face->GetText(), std::to_string(low));
            // The marker at that score's height is inside this cube.
            const float y = perPoint * static_cast<float>(low) + tower->dollarPositionOffset;
            // The band is the cube's centre plus or minus 0.45, with 0.001 of slack at the bottom
            // for rounding, as a cube's first score may sit right on its lower edge. A cube
            // centred at 2.0 accepts heights from 1.549 up to, but not including, 2.45.
            EXPECT_GE(y + 1e-3f, cube->Position().y - 0.45f);
            EXPECT_LT(y, cube->Position().y + 0.45f);
        }
        SceneObject* plate = tower->highScoreCube->FirstChild();
        ASSERT_NE(plate, nullptr);
        ASSERT_NE(plate->FirstChild(), nullptr);
        EXPECT_NE(plate->FirstChild()->GetComponentInChildren<engine::TextLabel>(true), nullptr);
        EXPECT_NE(tower->mannequinList.Get(), nullptr);
        EXPECT_TRUE(tower->towerCam && tower->highScoreCam && tower->handTarget);
        // Both finish cameras must start switched off in the template.
        EXPECT_FALSE(tower->towerCam->ActiveSelf());
        EXPECT_FALSE(tower->highScoreCam->ActiveSelf());
        // The hand waits out of sight under the ground and comes up beside the track.
        ASSERT_TRUE(tower->hand);
        EXPECT_LT(tower->hand->Position().y, 0.0f);
        EXPECT_GT(tower->handTarget->Position().y, 0.5f);
        EXPECT_GT(tower->handTarget->Position().x, 1.0f);
    }
}

}  // namespace
