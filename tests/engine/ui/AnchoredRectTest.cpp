#include "engine/ui/AnchoredRect.h"

#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

TEST(AnchoredRect, LayoutFromAnchorsPivotPositionAndSize) {
    const UiRect parent{Vec2(0), Vec2(1000, 2000)};
    struct Case {
        Vec2 anchorMin, anchorMax, pivot, position, size;
        UiRect expected;
    };
    const Case cases[] = {
        // centred 100 x 50
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {{450, 975}, {550, 1025}}},
        // top-centre pivot 80 below the top
        {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -80}, {200, 100}, {{400, 1820}, {600, 1920}}},
        // stretched with a 10-unit inset
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {{10, 10}, {990, 1990}}},
        // horizontal stretch along the bottom, pivot bottom left
        {{0, 0}, {1, 0}, {0, 0}, {5, 7}, {0, 30}, {{5, 7}, {1005, 37}}},
    };
    for (const Case& c : cases) {
        AnchoredRect r;
        r.anchorMin = c.anchorMin;
        r.anchorMax = c.anchorMax;
        r.pivot = c.pivot;
        r.anchoredPosition = c.position;
        r.size = c.size;
        const UiRect got = r.Layout(parent);
        EXPECT_EQ(got.min, c.expected.min);
        EXPECT_EQ(got.max, c.expected.max);
    }
}

TEST(AnchoredRect, CanvasRectScalesFromTheReferenceResolutionAndThroughParents) {
    testsupport::TestWorld world;  // 540 x 960 screen: half the reference resolution
    SceneObject* canvas = world.Create("Canvas");
    auto* c = canvas->AddComponent<Canvas>();
    EXPECT_FLOAT_EQ(c->ScaleFactor(), 0.5f);
    EXPECT_EQ(c->RootRect().max, Vec2(1080, 1920));

    SceneObject* panel = world.Create("Panel", canvas);
    auto* pr = panel->AddComponent<AnchoredRect>();
    pr->size = Vec2(400, 400);
    panel->SetLocalScale(Vec3(0.5f));  // scales about its pivot, children included
    SceneObject* child = world.Create("Child", panel);
    auto* cr = child->AddComponent<AnchoredRect>();
    cr->anchorMin = cr->anchorMax = Vec2(1, 1);
    cr->size = Vec2(100, 100);
    const UiRect r = cr->CanvasRect();
    EXPECT_EQ(r.min, Vec2(540 + 100 - 25, 960 + 100 - 25));
    EXPECT_EQ(r.max, Vec2(540 + 100 + 25, 960 + 100 + 25));
}

TEST(Canvas, SafeRectLeavesOutTheScreensInsetsInCanvasUnits) {
    // 540 x 960 screen at half the reference resolution: a screen pixel is two canvas units.
    struct Case {
        const char* name;
        ScreenInsets insets;
        UiRect expected;
    };
    const Case cases[] = {
        {"no insets: the whole canvas", {}, {{0, 0}, {1080, 1920}}},
        {"a notch on top and a home bar below", {44, 0, 34, 0}, {{0, 68}, {1080, 1832}}},
        {"a phone on its side", {0, 47, 21, 47}, {{94, 42}, {986, 1920}}},
        {"insets wider than the screen: empty, not negative",
         {0, 400, 0, 400},
         {{800, 0}, {800, 1920}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TestWorld world;
        world.Rt().GetPlatform().Quality().SetSafeArea(c.insets);
        auto* canvas = world.Create("Canvas")->AddComponent<Canvas>();
        EXPECT_EQ(canvas->SafeRect().min, c.expected.min);
        EXPECT_EQ(canvas->SafeRect().max, c.expected.max);
        canvas->renderMode = CanvasMode::WorldSpace;
        canvas->Owner()->AddComponent<AnchoredRect>()->size = Vec2(30, 20);
        EXPECT_EQ(canvas->SafeRect().max - canvas->SafeRect().min, Vec2(30, 20))
            << "a panel in the world has no safe area";
    }
}

TEST(AnchoredRect, AnElementThatAsksForTheSafeAreaClearsTheNotchAndTheHomeBar) {
    // 540 x 960 screen, a 44 px notch and a 34 px home bar: 88 and 68 canvas units.
    testsupport::TestWorld world;
    world.Rt().GetPlatform().Quality().SetSafeArea({44, 0, 34, 0});
    SceneObject* canvas = world.Create("Canvas");
    canvas->AddComponent<Canvas>();
    auto topLeftPill = [&](const char* name, SceneObject* parent, bool safe) {
        auto* r = world.Create(name, parent)->AddComponent<AnchoredRect>();
        r->anchorMin = r->anchorMax = r->pivot = Vec2(0, 1);
        r->size = Vec2(200, 100);
        r->safeArea = safe;
        return r;
    };
    // A head-up display stretched over the safe area, its pill at its top left.
    auto* hud = world.Create("HUD", canvas)->AddComponent<AnchoredRect>();
    hud->anchorMin = Vec2(0);
    hud->anchorMax = Vec2(1);
    hud->size = Vec2(0);
    hud->safeArea = true;
    EXPECT_EQ(hud->CanvasRect().min, Vec2(0, 68));
    EXPECT_EQ(hud->CanvasRect().max, Vec2(1080, 1832));
    EXPECT_EQ(topLeftPill("HUD Pill", hud->Owner(), false)->CanvasRect().max, Vec2(200, 1832))
        << "below the notch, through its parent";
    EXPECT_EQ(topLeftPill("Pill", canvas, true)->CanvasRect().max, Vec2(200, 1832));
    EXPECT_EQ(topLeftPill("Background", canvas, false)->CanvasRect().max, Vec2(200, 1920))
        << "an element that does not ask reaches the edge";
    EXPECT_EQ(topLeftPill("Nested", hud->Owner(), true)->CanvasRect().max, Vec2(200, 1832))
        << "inside an element already in the safe area, the insets are not taken twice";
}

}  // namespace
