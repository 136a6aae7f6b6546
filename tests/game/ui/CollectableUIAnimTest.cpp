/*
 * Raises two events at a flight layer and follows the first of the resulting copies from the
 * screen's centre to a counter in the top left corner. The static Position gives the start and has
 * to be set before the events are raised. Each event adds its own child to the layer, hidden
 * during the delay and destroyed on landing.
 */
#include "game/ui/CollectableUIAnim.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/AnchoredRect.h"
#include "engine/ui/Canvas.h"
#include "framework/Events.h"
#include "tests/support/TestWorld.h"

using engine::Vec2;
using engine::Vec3;
using game::CollectableUIAnim;
using OrvGameBase::EventName;
using OrvGameBase::Events;

namespace {

TEST(CollectableUIAnim, EachEventFliesItsOwnCopyFromTheWorldPointToTheTarget) {
    testsupport::TestWorld world;
    engine::SceneObject* cam = world.Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    engine::SceneObject* canvas = world.Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::SceneObject* target = world.Create("Counter", canvas);
    auto* targetRect = target->AddComponent<engine::AnchoredRect>();
    // Both anchors sit in the canvas's top left corner, so the offset (100, -100) means 100 to the
    // right and 100 down.
    targetRect->anchorMin = targetRect->anchorMax = Vec2(0, 1);
    targetRect->anchoredPosition = {100, -100};
    target->SetLocalScale(Vec3(2.0f));
    engine::SceneObject* source = world.Create("Icon", canvas);
    source->AddComponent<engine::AnchoredRect>();
    source->SetActive(false);
    engine::SceneObject* layer = world.Create("Flights", canvas);
    layer->SetActive(false);  // set up before it subscribes
    auto* layerRect = layer->AddComponent<engine::AnchoredRect>();
    // Anchors from 0 to 1 with a size of 0 stretch the layer over the whole canvas, so its centre
    // is also the screen's centre.
    layerRect->anchorMin = Vec2(0);
    layerRect->anchorMax = Vec2(1);
    layerRect->size = Vec2(0);
    auto* anim = layer->AddComponent<CollectableUIAnim>();
    anim->source = engine::Ref<engine::SceneObject>(source);
    anim->target = engine::Ref<engine::SceneObject>(target);
    anim->beginScale = 0.5f;
    anim->playOn = {EventName::CoinCollected, EventName::StageSuccess};
    layer->SetActive(true);
    world.Step();

    CollectableUIAnim::Position = {0, 0, 10};  // the screen's centre
    Events::InvokeEvent(EventName::CoinCollected, engine::Arg());
    Events::InvokeEvent(EventName::StageSuccess, engine::Arg());
    ASSERT_EQ(layer->ChildCount(), 2u);
    engine::SceneObject* copy = layer->Child(0);
    const auto* rect = copy->GetComponent<engine::AnchoredRect>();
    // The copy is anchored at the layer's middle, so its position is measured from there and not
    // from the counter's corner.
    EXPECT_EQ(rect->anchorMin, Vec2(0.5f));
    EXPECT_EQ(copy->LocalScale(), Vec3(0.5f));
    EXPECT_FALSE(copy->ActiveSelf());  // shown when its flight starts, after the delay
    // The 0.2 s delay is 12 frames, so one more is enough to see the copy shown.
    world.Step(13);
    EXPECT_TRUE(copy->ActiveSelf());
    engine::Ref<engine::SceneObject> ref(copy);
    world.Step(30);  // 0.2 s + 0.5 s: landed and gone
    EXPECT_FALSE(ref.Alive());
    // The counter's centre (100, 1820) is (-440, 860) from the screen's centre.
    EXPECT_NEAR(rect->anchoredPosition.x, -440.0f, 0.5f);
    EXPECT_NEAR(rect->anchoredPosition.y, 860.0f, 0.5f);
    EXPECT_NEAR(copy->LocalScale().x, 2.0f, 1e-4);
    EXPECT_EQ(layer->ChildCount(), 0u);
}

}  // namespace
