#include "engine/anim/ClipPlayer.h"

#include <gtest/gtest.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Reflection.h"
#include "engine/render/BlendShapeTarget.h"
#include "engine/scene/AssetFolder.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

TEST(ClipPlayer, PlaysTheDefaultClipWithNormalisedTimeAndSpeed) {
    testsupport::TestWorld world;
    world.Rt().Service<AnimationSystem>().SetAssets(AssetFolder::InMemory(
        {{"anim/Bob.clip",
          R"({"length": 2, "loop": false, "tracks": [{"property": "scale", "keys": [[0, [1,1,1]], [2, [3,3,3]]]}]})"}}));
    SceneObject* o = world.Create("o");
    o->SetActive(false);
    auto* player = o->AddComponent<ClipPlayer>();
    player->clip = "anim/Bob.clip";
    player->playAutomatically = false;
    o->SetActive(true);
    ASSERT_NE(player->Clip(), nullptr);
    EXPECT_FLOAT_EQ(player->State().NormalizedSpeed(), 0.5f);  // one 2 s clip per 2 s

    player->State().normalizedTime = 0.25f;
    player->State().SetNormalizedSpeed(1.0f);  // twice the clip's pace
    player->Play();
    world.Step(15);  // 0.25 s at one length per second
    EXPECT_NEAR(player->State().normalizedTime, 0.5f, 1e-4f);
    EXPECT_NEAR(o->LocalScale().x, 2.0f, 1e-3f);
    world.Step(60);
    EXPECT_FALSE(player->IsPlaying());  // stops at the end of a clip that does not loop
    EXPECT_FLOAT_EQ(player->State().normalizedTime, 1.0f);
    EXPECT_NEAR(o->LocalScale().x, 3.0f, 1e-4f);

    // Disabled, it stands still.
    player->State().normalizedTime = 0.0f;
    player->Play();
    player->SetEnabled(false);
    world.Step(10);
    EXPECT_FLOAT_EQ(player->State().normalizedTime, 0.0f);
}

class FakeFace : public Component, public BlendShapeTarget {
public:
    float weights[32] = {};
    int hairBegins = 0;
    float GetBlendShapeWeight(int index) const override { return weights[index]; }
    void SetBlendShapeWeight(int index, float weight) override { weights[index] = weight; }
    void HairBegin() { ++hairBegins; }
};

TEST(ClipPlayer, LoopingClipDrivesBlendShapesAndFiresEventsEachPass) {
    static bool registered = false;
    if (!registered) {
        registered = true;
        TypeRegistry::Get()
            .Register<FakeFace>("AnimTestFakeFace")
            .Method("HairBegin", &FakeFace::HairBegin);
    }
    testsupport::TestWorld world;
    SceneObject* o = world.Create("mask");
    SceneObject* face = world.Create("Face", o);
    auto* shapes = face->AddComponent<FakeFace>();
    auto* events = o->AddComponent<FakeFace>();
    auto* player = o->AddComponent<ClipPlayer>();
    player->SetClip(std::make_shared<AnimationClip>(
        AnimationClip::FromJson(nlohmann::json::parse(R"({"length": 1, "loop": true,
            "tracks": [{"path": "Face", "property": "blendShape", "index": 21, "keys": [[0, 0], [1, 100]]}],
            "events": [{"time": 0, "method": "HairBegin"}]})"),
                                "test clip")));
    player->Play();
    world.Step(30);
    EXPECT_NEAR(shapes->weights[21], 50.0f, 0.5f);
    EXPECT_EQ(events->hairBegins, 1);  // the event at 0 fires on the first pass
    world.Step(60);
    EXPECT_EQ(events->hairBegins, 2);
    EXPECT_NEAR(player->State().normalizedTime, 1.5f, 1e-3f);

    // The targets follow the face's components as they change: a face added later is driven
    // too, and one destroyed is written no more.
    auto* later = face->AddComponent<FakeFace>();
    const Ref<FakeFace> gone(shapes);  // keeps its memory readable
    world.Rt().Destroy(shapes);
    world.Step();  // the destroy takes effect at the end of this frame
    const float left = gone->weights[21];
    world.Step(14);
    EXPECT_NEAR(later->weights[21], 75.0f, 0.5f);
    EXPECT_FLOAT_EQ(gone->weights[21], left);
}

}  // namespace
