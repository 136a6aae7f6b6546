/*
 * Checks the arithmetic that places UI rectangles, with y growing upwards. The first test lays out
 * single rectangles in a given parent; the second goes through a canvas and a scaled panel, so
 * that the parents' scales have to be carried down to the child. The third takes the screen's
 * insets, given in pixels, off the canvas, which is measured in its own units.
 */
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
    // The size is added to the span between the anchors, and the pivot point sits at the anchor
    // plus the position. In the second case the pivot is at y = 2000 - 80 = 1920 and is the top
    // edge, so the bottom is 1820. In the third the span is 1000 and the size -20, which leaves
    // 980 around the centre: 10 to 990.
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
    // The panel is centred at (540, 960), and 400 units at half scale reach 100 from there, so its
    // top right corner, the child's anchor, is 100 further on both axes. The child's own 100
    // shrink to 50, 25 to each side.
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
    // The insets run top, side, bottom, side. With 44 on top and 34 below, the rectangle goes from
    // 34 * 2 = 68 to 1920 - 44 * 2 = 1832. In the last case the left edge is at 800 and the right
    // would be at 1080 - 800 = 280, so it is held at 800.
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
        // Only the extent is compared; it is the canvas's own size, although the insets are still
        // set.
        EXPECT_EQ(canvas->SafeRect().max - canvas->SafeRect().min, Vec2(30, 20))
            << "a panel in the world has no safe area";
    }
}

}  // namespace
