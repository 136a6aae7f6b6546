// The game's per-frame work finds what it needs through the runtime's lookups by type or
// through references it keeps: a frame of the playground costs the same number of lookups
// whether the scene holds its own objects only or 10,000 more, and never walks the scene.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/AnimationSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetFolder.h"
#include "engine/scene/SceneLoader.h"
#include "framework/RunState.h"
#include "game/flow/GameLoop.h"
#include "tests/support/TestWorld.h"

namespace {

struct FrameCounts {
    uint64_t scans = 0;
    uint64_t lookups = 0;
};

// Lookups and scans of 60 frames of a playground run that has started, with `filler` extra
// objects (half of them static colliders, half drawn boxes).
FrameCounts PlaygroundFrames(int filler) {
    OrvGameBase::RunState::ResetAll();
    testsupport::TestWorld world;
    engine::Runtime& rt = world.Rt();
    auto assets = std::make_shared<engine::AssetFolder>(MASKRUN_ASSETS_DIR);
    engine::SceneLoader(assets).Install(rt);
    rt.Service<engine::AnimationSystem>().SetAssets(assets);
    rt.SetBuildList({"scenes/Playground.scene"});
    rt.LoadSceneNow(0);
    for (int i = 0; i < filler; ++i) {
        engine::SceneObject* o = world.Create("filler");
        o->SetPosition(
            engine::Vec3(50.0f + static_cast<float>(i % 100), 0.0f, static_cast<float>(i / 100)));
        if (i % 2)
            o->AddComponent<engine::BoxCollider>();
        else
            o->AddComponent<engine::MeshRenderer>();
    }
    world.Step(5);
    world.Touch(0, engine::TouchPhase::Began, 270, 500);
    world.Step(30);
    FrameCounts counts{rt.SceneScanCount(), rt.ComponentLookupCount()};
    for (int f = 0; f < 60; ++f) {
        world.Touch(0, engine::TouchPhase::Moved, 270.0f + static_cast<float>(f % 20), 500);
        world.Step();
    }
    counts.scans = rt.SceneScanCount() - counts.scans;
    counts.lookups = rt.ComponentLookupCount() - counts.lookups;
    return counts;
}

}  // namespace

TEST(FrameLookup, APlaygroundFrameDoesNotGrowWithTheScene) {
    const FrameCounts plain = PlaygroundFrames(0);
    const FrameCounts crowded = PlaygroundFrames(10000);
    EXPECT_EQ(plain.scans, 0u);
    EXPECT_EQ(crowded.scans, 0u);
    EXPECT_EQ(crowded.lookups, plain.lookups);
}
