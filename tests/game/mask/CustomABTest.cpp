/*
 * Drives the mask A/B components in a small test world and raises ConfigFetched by hand to see how
 * they respond. The material component should put its material on both renderer lists at start and
 * again when the event arrives, and should leave the renderers alone when it has no material. The
 * two object toggles go through one templated check, since the same result is expected of both.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "framework/EventName.h"
#include "framework/Events.h"
#include "game/mask/CustomAB2_DeactivateObject.h"
#include "game/mask/CustomAB_DeactivateObject.h"
#include "game/mask/CustomAB_MaterialChange.h"
#include "tests/support/TestWorld.h"

using engine::Arg;
using engine::MeshRenderer;
using engine::SkinnedMeshRenderer;
using OrvGameBase::EventName;
using OrvGameBase::Events;

namespace {

TEST(CustomAB_MaterialChange, AppliesAtStartAndAgainWhenTheConfigArrives) {
    testsupport::TestWorld world;
    auto* root = world.Create("Variant");
    auto* plain = world.Create("Plain", root)->AddComponent<MeshRenderer>();
    auto* skinned = world.Create("Skinned", root)->AddComponent<SkinnedMeshRenderer>();
    plain->material = "Scene";
    skinned->material = "Scene";
    auto* change = root->AddComponent<game::CustomAB_MaterialChange>();
    change->meshRendererList.emplace_back(plain);
    change->skinnedMeshRendererList.emplace_back(skinned);
    change->mat = "Variant";

    world.Step();
    EXPECT_EQ(plain->SharedMaterial()->Name(), "Variant");
    EXPECT_EQ(skinned->SharedMaterial()->Name(), "Variant");

    // Overwriting both materials first means the checks below can pass only if the event applied
    // the material again; otherwise they would see what the start left behind.
    plain->SetSharedMaterial(engine::Material::Shared("Other"));
    skinned->SetSharedMaterial(engine::Material::Shared("Other"));
    Events::InvokeEvent(EventName::ConfigFetched, Arg());
    EXPECT_EQ(plain->SharedMaterial()->Name(), "Variant");
    EXPECT_EQ(skinned->SharedMaterial()->Name(), "Variant");
}

TEST(CustomAB_MaterialChange, UnsetMaterialIsReportedAndNothingChanges) {
    testsupport::TestWorld world;
    auto* root = world.Create("Variant");
    auto* plain = root->AddComponent<MeshRenderer>();
    plain->material = "Scene";
    auto* change = root->AddComponent<game::CustomAB_MaterialChange>();
    change->meshRendererList.emplace_back(plain);
    world.Step();
    EXPECT_TRUE(world.Log().Contains("CustomAB_MaterialChange on 'Variant': mat is not set"));
    EXPECT_EQ(plain->SharedMaterial()->Name(), "Scene");
}

// The object toggles are placeholders: the configuration arriving must not hide anything.
template <class Toggle>
void ExpectConfigLeavesObjectShown() {
    testsupport::TestWorld world;
    auto* target = world.Create("Target");
    auto* toggle = world.Create("Toggle")->AddComponent<Toggle>();
    toggle->obj = target;
    world.Step();
    // Stops the test here on an empty list, because the next line reads element 0.
    ASSERT_EQ(toggle->eventList.size(), 1u);
    EXPECT_EQ(toggle->eventList[0].name, EventName::ConfigFetched);
    Events::InvokeEvent(EventName::ConfigFetched, Arg());
    // The extra frame would also expose a hide that was queued by the event and carried out later.
    world.Step();
    EXPECT_TRUE(target->ActiveSelf());
}

TEST(CustomAB_DeactivateObject, ConfigArrivingLeavesTheObjectShown) {
    ExpectConfigLeavesObjectShown<game::CustomAB_DeactivateObject>();
    ExpectConfigLeavesObjectShown<game::CustomAB2_DeactivateObject>();
}

}  // namespace
