#include "game/course/DiamondUIAnim.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/AnchoredRect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "framework/Events.h"
#include "tests/support/TestWorld.h"

using engine::Vec2;
using engine::Vec3;
using game::DiamondUIAnim;
using OrvGameBase::EventName;
using OrvGameBase::Events;

namespace {

// A screen canvas with the coin icon at the top right and the burst layer over the whole
// screen; a camera at the origin looking along +z.
class CoinBurst : public ::testing::Test {
protected:
    CoinBurst() {
        DiamondUIAnim::InstantiateCount = 1;
        DiamondUIAnim::BeginWorldPosition = Vec3(0.0f);
        engine::SceneObject* cam = world.Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();
        engine::SceneObject* canvas = world.Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        icon = world.Create("Coin Icon", canvas);
        auto* iconRect = icon->AddComponent<engine::AnchoredRect>();
        iconRect->anchorMin = iconRect->anchorMax = Vec2(1.0f);
        iconRect->anchoredPosition = {-100, -100};
        iconRect->size = Vec2(80.0f);
        icon->AddComponent<engine::Image>();
        layer = world.Create("Coin Burst", canvas);
        auto* layerRect = layer->AddComponent<engine::AnchoredRect>();
        layerRect->anchorMin = Vec2(0.0f);
        layerRect->anchorMax = Vec2(1.0f);
        layerRect->size = Vec2(0.0f);
        burst = layer->AddComponent<DiamondUIAnim>();
        burst->uiIcon = engine::Ref<engine::SceneObject>(icon);
        burst->beginScale = 1.5f;
        world.Step();
    }
    ~CoinBurst() override { DiamondUIAnim::InstantiateCount = 1; }

    testsupport::TestWorld world;
    engine::SceneObject* icon = nullptr;
    engine::SceneObject* layer = nullptr;
    DiamondUIAnim* burst = nullptr;
};

TEST_F(CoinBurst, CopiesSpringUpWhereTheMoneyWasEarnedAndFlyIntoTheIcon) {
    DiamondUIAnim::BeginWorldPosition = {0, 0, 10};  // straight ahead: the screen's centre
    DiamondUIAnim::InstantiateCount = 3;
    Events::InvokeEvent(EventName::CoinEarned, engine::Arg(3));
    EXPECT_EQ(DiamondUIAnim::InstantiateCount, 1);
    ASSERT_EQ(layer->ChildCount(), 3u);
    for (engine::SceneObject* copy : layer->Children()) {
        const auto* rect = copy->GetComponent<engine::AnchoredRect>();
        EXPECT_NEAR(rect->anchorMin.x, 0.5f, 1e-4);
        EXPECT_NEAR(rect->anchorMin.y, 0.5f, 1e-4);
        EXPECT_EQ(copy->LocalScale(), Vec3(0.0f));
    }
    world.Step(12);  // 0.2 s: scattered within 50 units, at the pop-up scale
    engine::SceneObject* first = layer->Child(0);
    EXPECT_LE(glm::length(first->GetComponent<engine::AnchoredRect>()->anchoredPosition), 50.0f);
    EXPECT_NEAR(first->LocalScale().x, 1.5f, 1e-3);
    // The first copy leaves without delay and ends on the icon by 0.7 s; the rest wait up to
    // 0.1 s each and are gone by 0.2 + 0.2 + 0.5 s. The icon's centre (980, 1820) lies (440,
    // 860) from the screen's centre, where the copies are anchored; a destroyed copy's data
    // stays readable while the Ref holds it.
    engine::Ref<engine::SceneObject> firstRef(first);
    const auto* firstRect = first->GetComponent<engine::AnchoredRect>();
    int frames = 12;
    while (firstRef.Alive() && frames < 60) {
        world.Step();
        ++frames;
    }
    EXPECT_LE(frames, 44);
    EXPECT_NEAR(firstRect->anchoredPosition.x, 440.0f, 0.5f);
    EXPECT_NEAR(firstRect->anchoredPosition.y, 860.0f, 0.5f);
    world.Step(56 - frames);
    EXPECT_EQ(layer->ChildCount(), 0u);
}

// From the bottom middle, where the runner meets the money, the coins go across to the icon's
// column and up it: never through the middle of the screen above the runner, where the track
// ahead shows.
TEST_F(CoinBurst, CopiesKeepOutOfTheMiddleOfTheScreenOnTheirWay) {
    auto* cam = world.Rt().FindComponent<engine::Camera>();
    DiamondUIAnim::BeginWorldPosition = cam->ViewportToWorldPoint({0.5f, 0.15f, 10.0f});
    Events::InvokeEvent(EventName::CoinEarned, engine::Arg(1));
    ASSERT_EQ(layer->ChildCount(), 1u);
    engine::Ref<engine::SceneObject> copy(layer->Child(0));
    const auto* rect = copy->GetComponent<engine::AnchoredRect>();
    const engine::UiRect screen =
        layer->GetComponent<engine::AnchoredRect>()->CanvasRect();  // the whole canvas
    int frames = 0, inTheMiddle = 0;
    while (copy.Alive() && frames < 90) {
        world.Step();
        ++frames;
        if (!copy.Alive()) break;
        const engine::UiRect r = rect->CanvasRect();
        const Vec2 centre = (r.min + r.max) * 0.5f;
        const Vec2 v = (centre - screen.min) / (screen.max - screen.min);
        if (v.x > 0.3f && v.x < 0.7f && v.y > 0.3f) ++inTheMiddle;
    }
    EXPECT_FALSE(copy.Alive()) << "the copy landed";
    EXPECT_EQ(inTheMiddle, 0);
}

TEST_F(CoinBurst, CountZeroShowsNothingAndResetsToOne) {
    DiamondUIAnim::InstantiateCount = 0;
    Events::InvokeEvent(EventName::CoinEarned, engine::Arg());
    EXPECT_EQ(layer->ChildCount(), 0u);
    EXPECT_EQ(DiamondUIAnim::InstantiateCount, 1);
    // A pay-out that sets nothing shows one copy.
    Events::InvokeEvent(EventName::CoinEarned, engine::Arg());
    EXPECT_EQ(layer->ChildCount(), 1u);
}

TEST_F(CoinBurst, PointBehindTheCameraOrWithoutACameraStaysOnScreen) {
    DiamondUIAnim::BeginWorldPosition = {50, 0, -10};
    Events::InvokeEvent(EventName::CoinEarned, engine::Arg());
    const auto* rect = layer->Child(0)->GetComponent<engine::AnchoredRect>();
    EXPECT_GE(rect->anchorMin.x, 0.0f);
    EXPECT_LE(rect->anchorMin.x, 1.0f);
    EXPECT_GE(rect->anchorMin.y, 0.0f);
    EXPECT_LE(rect->anchorMin.y, 1.0f);
}

TEST(CoinBurstWithoutIcon, IsReportedAndStillResetsTheCount) {
    testsupport::TestWorld world;
    world.Create("Coin Burst")->AddComponent<DiamondUIAnim>();
    world.Step();
    EXPECT_TRUE(world.Log().Contains("field uiIcon: no icon set"));
    DiamondUIAnim::InstantiateCount = 4;
    Events::InvokeEvent(EventName::CoinEarned, engine::Arg());
    EXPECT_EQ(DiamondUIAnim::InstantiateCount, 1);
}

}  // namespace
