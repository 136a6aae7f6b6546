/*
 * Checks which scene object lies under a screen point and how touches become button clicks. The
 * fixture builds one canvas, and its helpers place image panels in canvas units while hit tests
 * and touches use pixels, so coordinates differ by a factor of two between the two sides. Some
 * tests ask the dispatcher directly through a raycast; others queue a touch and step the world so
 * that the touch is processed before the result is read.
 */
#include "engine/ui/UiInput.h"

#include <gtest/gtest.h>

#include "engine/ui/AnchoredRect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// A 540 x 960 screen: canvas units are twice the pixels.
class UiInputTest : public ::testing::Test {
protected:
    UiInputTest() {
        canvas = world.Create("Canvas");
        canvas->AddComponent<Canvas>();
    }
    // An image of `size` centred at canvas point `center`.
    SceneObject* Panel(const char* name, SceneObject* parent, Vec2 center, Vec2 size) {
        SceneObject* o = world.Create(name, parent);
        auto* r = o->AddComponent<AnchoredRect>();
        // With both anchors at zero, anchoredPosition counts from the parent's corner, which makes
        // it a plain canvas point for panels that fill no parent of their own.
        r->anchorMin = r->anchorMax = Vec2(0);
        r->anchoredPosition = center;
        r->size = size;
        o->AddComponent<Image>();
        return o;
    }
    // Takes pixels, unlike Panel: pixel (270, 480) is canvas (540, 960), the centre used for most
    // panels here.
    SceneObject* HitAt(Vec2 pixels) { return Input().Raycast(pixels).object; }
    UiInput& Input() { return world.Rt().Service<UiInput>(); }

    testsupport::TestWorld world;
    SceneObject* canvas = nullptr;
};

TEST_F(UiInputTest, LastSiblingIsOnTopAndMovingToLastChangesIt) {
    // In x, a spans 340 to 740 and b spans 440 to 840, so they share 440 to 740. Pixel 300 is
    // canvas 600 and lies in both; pixel 200 is canvas 400 and lies in a alone.
    SceneObject* a = Panel("a", canvas, {540, 960}, {400, 400});
    SceneObject* b = Panel("b", canvas, {640, 960}, {400, 400});
    EXPECT_EQ(HitAt({300, 480}), b);  // canvas (600, 960): both overlap
    EXPECT_EQ(HitAt({200, 480}), a);  // canvas (400, 960): only a
    EXPECT_EQ(HitAt({10, 10}), nullptr);
    a->MoveToLastSibling();
    EXPECT_EQ(HitAt({300, 480}), a);
    // A child is drawn after its parent, so it is on top of it.
    SceneObject* child = Panel("child", a, {0, 0}, {50, 50});
    // Moves the anchors to the middle of a, so the zero offset puts the child at canvas (540,
    // 960), under pixel (270, 480). Left at zero, the anchors would put it at a corner of a, away
    // from that pixel.
    child->GetComponent<AnchoredRect>()->anchorMin = Vec2(0.5f);
    child->GetComponent<AnchoredRect>()->anchorMax = Vec2(0.5f);
    EXPECT_EQ(HitAt({270, 480}), child);
}

TEST_F(UiInputTest, NonBlockingGroupsInactiveObjectsAndNonTargetsLetThePointerThrough) {
    SceneObject* below = Panel("below", canvas, {540, 960}, {400, 400});
    SceneObject* group = world.Create("group", canvas);
    auto* g = group->AddComponent<CanvasGroup>();
    SceneObject* above = Panel("above", group, {540, 960}, {400, 400});
    EXPECT_EQ(HitAt({270, 480}), above);
    // The group flag and the active flag are each restored before the next check, so a hit on the
    // lower panel has one cause at a time.
    g->blocksRaycasts = false;
    EXPECT_EQ(HitAt({270, 480}), below);
    g->blocksRaycasts = true;
    above->SetActive(false);
    EXPECT_EQ(HitAt({270, 480}), below);
    above->SetActive(true);
    above->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(HitAt({270, 480}), below);
    below->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(HitAt({270, 480}), nullptr);
}

TEST_F(UiInputTest, PointerQueryOfThePlatformAsksTheDispatcher) {
    Panel("p", canvas, {540, 960}, {400, 400});
    world.Step();
    PointerOverUi& pointer = world.Rt().GetPlatform().Pointer();
    EXPECT_TRUE(pointer.DispatcherActive());
    world.Touch(0, TouchPhase::Began, 270, 480);
    world.Step();
    EXPECT_TRUE(pointer.IsPointerOverElement(0));
    // Pixel (20, 20) is canvas (40, 40), outside the panel's 340 to 740, so the answer for touch 0
    // must follow the finger and not stay with the object first pressed.
    world.Touch(0, TouchPhase::Moved, 20, 20);
    world.Step();
    EXPECT_FALSE(pointer.IsPointerOverElement(0));
    // No step follows the deactivation, so the query must reflect the canvas's state at the moment
    // of the call.
    canvas->SetActive(false);
    EXPECT_FALSE(pointer.DispatcherActive());
}

TEST_F(UiInputTest, ButtonClicksOnPressAndReleaseOverItWhenInteractable) {
    SceneObject* panel = Panel("button", canvas, {540, 960}, {400, 400});
    auto* button = panel->AddComponent<Button>();
    int clicks = 0;
    button->onClick = [&] { ++clicks; };
    // Press and release get a step each, so the button sees the press in one frame and the release
    // in a later one.
    auto tap = [&](float x0, float y0, float x1, float y1) {
        world.Touch(0, TouchPhase::Began, x0, y0);
        world.Step();
        world.Touch(0, TouchPhase::Ended, x1, y1);
        world.Step();
    };
    // The release is 5 pixels from the press but still over the button, so the two points need not
    // be equal.
    tap(270, 480, 275, 485);
    EXPECT_EQ(clicks, 1);
    tap(270, 480, 10, 10);  // released elsewhere
    EXPECT_EQ(clicks, 1);
    tap(10, 10, 270, 480);  // pressed elsewhere
    EXPECT_EQ(clicks, 1);
    // The group sits on the canvas, an ancestor of the button, so switching off interactable there
    // must reach down to the button.
    auto* group = canvas->AddComponent<CanvasGroup>();
    group->interactable = false;
    tap(270, 480, 270, 480);
    EXPECT_EQ(clicks, 1);
    group->interactable = true;
    // The cover has no Button, yet it takes the touch: it spans canvas x 490 to 590, which is
    // pixels 245 to 295 and includes the tapped 270.
    SceneObject* cover = Panel("cover", canvas, {540, 960}, {100, 100});
    tap(270, 480, 270, 480);  // the cover is on top of the button
    EXPECT_EQ(clicks, 1);
    cover->SetActive(false);
    tap(270, 480, 270, 480);
    EXPECT_EQ(clicks, 2);
}

}  // namespace
