// The camera rig template as the levels place it, following a runner that carries a column of
// five masks: at each window shape the follow camera shows every column mask clear of the
// runner's own mask and of the mask in front of it, below the head-up display's top band, and
// the track far enough ahead to react to the next obstacle; wide windows frame the track. The
// column's level badges and value pop-ups keep clear of the masks.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/AssetFolder.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/AnchoredRect.h"
#include "game/course/NewItemTextController.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Where the runner's parts and its column stand, as the runner template and the column
// follow place them: the runner's root 0.7 above the track, its mask 1.75 higher and 0.25
// ahead, the column masks (1.3 tall) at the root's height every 2 units from 2 ahead on.
constexpr float kRunnerY = 0.7f;
constexpr float kRunnerZ = 50.0f;
constexpr float kMaskHalfHeight = 0.65f;
constexpr Vec3 kRunnerMask{0.0f, kRunnerY + 1.75f, kRunnerZ + 0.25f};
constexpr int kColumn = 5;
Vec3 ColumnMask(int i) {
    return {0.0f, kRunnerY, kRunnerZ + 2.0f + 2.0f * static_cast<float>(i)};
}
// The head-up display's two rows (level label, progress bar, money slot) cover the top 210 of
// the interface's 1920 units, where the far track runs.
constexpr float kHudBottom = 1.0f - 210.0f / 1920.0f;
// At the runner's 7 units a second, 21 units is about three seconds to react.
constexpr float kReactAhead = 21.0f;
// The tallest threat to see coming: a course mask with its badge, a saw's disc.
constexpr float kThreatTop = 3.0f;

struct Shape {
    int width, height;
};

class CameraRigTemplate : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override {
        world.Rt().GetPlatform().Quality().SetResolution(GetParam().width, GetParam().height,
                                                         false);
        SceneLoader(std::make_shared<AssetFolder>(MASKRUN_ASSETS_DIR)).Install(world.Rt());
        SceneObject* cam = world.Create("Main Camera");
        cam->SetTag("MainCamera");
        main = cam->AddComponent<Camera>();
        SceneObject* runner = world.Create("Runner");
        runner->SetTag("Player");
        runner->SetPosition({0.0f, kRunnerY, kRunnerZ});
        SceneObject* rig = world.Rt().Instantiate(AssetRef{"templates/ui/CameraRig.template"});
        ASSERT_NE(rig, nullptr);
        // Play has begun: the start camera has handed over to the follow camera.
        for (SceneObject* c : rig->Children())
            if (c->Name() == "Start Camera") c->SetActive(false);
        world.Step(90);
    }
    Vec3 View(const Vec3& p) const { return main->WorldToViewportPoint(p); }
    float Aspect() const {
        return static_cast<float>(GetParam().width) / static_cast<float>(GetParam().height);
    }

    testsupport::TestWorld world;
    Camera* main = nullptr;
};

TEST_P(CameraRigTemplate, ColumnMasksShowClearOfTheRunnersMaskAndEachOther) {
    const float runnerMaskTop = View(kRunnerMask + Vec3(0, kMaskHalfHeight, 0)).y;
    float frontTop = runnerMaskTop;
    for (int i = 0; i < kColumn; ++i) {
        SCOPED_TRACE("column mask " + std::to_string(i + 1));
        const Vec3 centre = View(ColumnMask(i));
        EXPECT_GT(centre.z, 0.0f);
        EXPECT_NEAR(centre.x, 0.5f, 0.01f);
        // Its centre lies above the top of whatever stands in front of it on the screen.
        EXPECT_GT(centre.y, frontTop);
        EXPECT_LT(centre.y, kHudBottom);
        frontTop = View(ColumnMask(i) + Vec3(0, kMaskHalfHeight, 0)).y;
    }
}

// A column of course masks wearing their level badges, and a value pop-up over each: every
// badge sits in the gap between its own mask and the next one (covering neither face), and a
// value pop-up, even at its start, shows above the runner's own mask rather than behind it.
TEST_P(CameraRigTemplate, ColumnBadgesAndPopUpsCoverNoMask) {
    SceneObject* ui = world.Rt().Instantiate(AssetRef{"templates/ui/Interface.template"});
    ASSERT_NE(ui, nullptr);
    auto popUps = world.Rt().FindComponents<game::NewItemTextController>();
    ASSERT_EQ(popUps.size(), 1u);
    const Vec3 popUpOffset = popUps[0]->offset;
    // The pop-up's text is 200 units tall at its smallest scale, 0.001 a unit.
    constexpr float kPopUpHalfHeight = 0.1f;
    // A course mask pops its value where the runner meets it, on the track under the runner's
    // own mask; the pop-up starts clear above that mask.
    const Vec3 pickUp{0.0f, kRunnerY, kRunnerMask.z};
    EXPECT_GT(View(pickUp + popUpOffset - Vec3(0, kPopUpHalfHeight, 0)).y,
              View(kRunnerMask + Vec3(0, kMaskHalfHeight, 0)).y);
    for (int i = 0; i < kColumn; ++i) {
        SCOPED_TRACE("column mask " + std::to_string(i + 1));
        SceneObject* mask = world.Rt().Instantiate(AssetRef{"templates/CourseMask.template"});
        ASSERT_NE(mask, nullptr);
        mask->SetPosition(ColumnMask(i));
        const SceneObject* badge = mask->Find("Level Badge");
        ASSERT_NE(badge, nullptr);
        const auto* rect = badge->GetComponent<AnchoredRect>();
        ASSERT_NE(rect, nullptr);
        const float halfHeight = rect->size.y * 0.5f * badge->LossyScale().y;
        const float bottom = View(badge->Position() - Vec3(0, halfHeight, 0)).y;
        const float top = View(badge->Position() + Vec3(0, halfHeight, 0)).y;
        EXPECT_GT(bottom, View(ColumnMask(i) + Vec3(0, kMaskHalfHeight, 0)).y);
        // Upright, as the game is played, the badge also stays below the next mask's face;
        // landscape windows, looking flatter, squeeze the far end of the column.
        if (Aspect() < 1.0f) {
            EXPECT_LT(top, View(ColumnMask(i + 1)).y);
        }
    }
}

TEST_P(CameraRigTemplate, TrackAheadIsInViewInTimeToReact) {
    // Upright, as the game is played, everything that stands on the track within three
    // seconds shows below the display, in every lane; a landscape window, whose display takes
    // a thinner band, at least shows the track there.
    for (const float x : {-1.9f, 0.0f, 1.9f}) {
        SCOPED_TRACE(x);
        const Vec3 ahead = View({x, Aspect() < 1.0f ? kThreatTop : 0.0f, kRunnerZ + kReactAhead});
        EXPECT_GT(ahead.z, 0.0f);
        EXPECT_LT(ahead.y, Aspect() < 1.0f ? kHudBottom : 0.95f);
    }
    // The runner stays in the lower half, where the finger is, not under the bottom edge.
    const Vec3 runner = View({0.0f, kRunnerY, kRunnerZ});
    EXPECT_GT(runner.y, 0.05f);
    EXPECT_LT(runner.y, 0.5f);
}

TEST_P(CameraRigTemplate, TrackFillsTheWidthAndTheTopLooksAtTheGround) {
    // The track is 6 wide; beside the runner its edges stay on screen and span a good part of
    // the width, whatever the window's shape.
    const float left = View({-3.0f, 0.0f, kRunnerZ}).x;
    const float right = View({3.0f, 0.0f, kRunnerZ}).x;
    EXPECT_GT(left, -0.05f);
    EXPECT_LT(right, 1.05f);
    EXPECT_GT(right - left, Aspect() > 1.0f ? 0.25f : 0.7f);
    // The ray through the top middle of the picture still points down: no band of sky.
    const Vec3 top = main->ViewportToWorldPoint({0.5f, 1.0f, 10.0f}) - main->Owner()->Position();
    EXPECT_LT(top.y, 0.0f);
}

// A knock-off punches in with the runner's mask's hit camera for a moment: the blade that hit
// (a saw's disc, 0.8 round its hub 1.55 above the track, just ahead of the runner) stays a
// small thing under the top of the mask in the lower part of the picture, and the runner's
// lane ahead shows above the mask.
TEST_P(CameraRigTemplate, HitCameraKeepsTheBladeLowAndTheLaneAheadInView) {
    if (Aspect() > 1.0f) GTEST_SKIP() << "played upright";
    SceneObject* mask = world.Rt().Instantiate(AssetRef{"templates/Mask.template"});
    ASSERT_NE(mask, nullptr);
    mask->SetPosition(kRunnerMask);
    SceneObject* hitCam = mask->Find("Hit Camera");
    ASSERT_NE(hitCam, nullptr);
    hitCam->SetActive(true);
    world.Step(12);
    const float bladeTop = View({0.0f, 1.55f + 0.8f, kRunnerZ + 0.5f}).y;
    const float bladeBottom = View({0.0f, 1.55f - 0.8f, kRunnerZ + 0.5f}).y;
    EXPECT_LT(bladeTop, View(kRunnerMask + Vec3(0, kMaskHalfHeight, 0)).y);
    EXPECT_LT(bladeTop, 0.5f);
    EXPECT_LT(bladeTop - bladeBottom, 0.15f);
    const Vec3 ahead = View({0.0f, 0.0f, kRunnerZ + 12.0f});
    EXPECT_GT(ahead.y, View(kRunnerMask + Vec3(0, kMaskHalfHeight, 0)).y);
    EXPECT_LT(ahead.y, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Windows, CameraRigTemplate,
                         ::testing::Values(Shape{540, 960}, Shape{1080, 1920}, Shape{390, 844},
                                           Shape{960, 540}, Shape{1920, 1080}),
                         [](const ::testing::TestParamInfo<Shape>& i) {
                             return std::to_string(i.param.width) + "x" +
                                    std::to_string(i.param.height);
                         });

}  // namespace
