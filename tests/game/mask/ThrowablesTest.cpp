/*
 * Checks that the newest Throwables component becomes the shared Instance at once and displaces
 * the older one, and that its nested tables of template paths are copied when the object is
 * cloned.
 */
#include "game/mask/Throwables.h"

#include <gtest/gtest.h>

#include "engine/core/Reflection.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using game::Throwables;

TEST(Throwables, ALaterTableReplacesTheEarlierOne) {
    testsupport::TestWorld world;
    auto* first = world.Create("First")->AddComponent<Throwables>();
    EXPECT_EQ(Throwables::Instance.Get(), first);
    auto* second = world.Create("Second")->AddComponent<Throwables>();
    EXPECT_EQ(Throwables::Instance.Get(), second);
    // Taken while the component still exists; after the step the raw pointer may no longer be
    // used, but the reference turns false.
    Ref<Throwables> firstRef(first);
    world.Step();
    EXPECT_FALSE(firstRef) << "the older component is removed";
    EXPECT_TRUE(Throwables::Instance);
}

TEST(Throwables, TablesAreSceneDataThatSurviveCloning) {
    testsupport::TestWorld world;
    SceneObject* source = world.Create("Table");
    auto* table = source->AddComponent<Throwables>();
    // The second set is empty on purpose, to show that cloning keeps it as an entry.
    table->throwableMouth = {{{{"templates/MouthA.template"}, {"templates/MouthB.template"}}},
                             {{}}};
    table->throwableNose = {{{{"templates/Nose.template"}}}};
    SceneObject* copy = world.Rt().Instantiate(*source);
    auto* copied = copy->GetComponent<Throwables>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(Throwables::Instance.Get(), copied);
    ASSERT_EQ(copied->throwableMouth.size(), 2u);
    EXPECT_EQ(copied->throwableMouth[0].collectables[1].path, "templates/MouthB.template");
    EXPECT_TRUE(copied->throwableMouth[1].collectables.empty());
    ASSERT_EQ(copied->throwableNose.size(), 1u);
    EXPECT_EQ(copied->throwableNose[0].collectables[0].path, "templates/Nose.template");
}
