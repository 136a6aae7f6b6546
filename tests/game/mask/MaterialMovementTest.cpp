/*
 * Checks that the component moves a shared material's texture offset by its direction times scaled
 * frame time, and that a missing material is logged a single time however many frames run.
 */
#include "game/mask/MaterialMovement.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "tests/support/TestWorld.h"

using engine::Material;
using engine::Vec2;
using game::MaterialMovement;

namespace {

TEST(MaterialMovement, ScrollsTheTextureByDirectionPerSecond) {
    testsupport::TestWorld world;
    auto material = Material::Shared("MovementBelt");
    material->SetTextureOffset("_BaseMap", Vec2(0.25f, 0.0f));
    auto* mover = world.Create("Belt")->AddComponent<MaterialMovement>();
    mover->material = "MovementBelt";
    mover->propName = "_BaseMap";
    mover->direction = Vec2(0.0f, 0.5f);

    // Sixty steps make one second, so y goes from 0 to 0.5, while x keeps its initial 0.25 because
    // the direction has no x part.
    world.Step(60);
    const Vec2 offset = material->GetTextureOffset("_BaseMap");
    EXPECT_NEAR(offset.x, 0.25f, 1e-4f);
    EXPECT_NEAR(offset.y, 0.5f, 1e-3f);
    // Another property of the same material stays where it was.
    EXPECT_NEAR(material->GetTextureOffset("_DetailMap").y, 0.0f, 1e-6f);

    // Slow motion slows the scroll: it follows scaled frame time.
    world.Rt().GetTime().scale = 0.5f;
    // One more second at half speed adds 0.5 * 0.5 = 0.25 to the 0.5 already reached.
    world.Step(60);
    EXPECT_NEAR(material->GetTextureOffset("_BaseMap").y, 0.75f, 1e-3f);
}

TEST(MaterialMovement, UnsetMaterialIsReportedOnce) {
    testsupport::TestWorld world;
    world.Create("Belt")->AddComponent<MaterialMovement>()->direction = Vec2(1.0f, 0.0f);
    world.Step(5);
    // Matching lines are counted because a plain search would also pass if each of the five frames
    // had logged the message.
    int reports = 0;
    for (const auto& line : world.Log().Lines())
        reports +=
            line.find("MaterialMovement on 'Belt': material is not set") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

}  // namespace
