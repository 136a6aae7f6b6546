/*
 * Drives a mask's colour selector and reads the outcome from the materials its two renderers show.
 * An index into mat can come from beginWith, from a random draw at start, from a direct
 * SetMaskColor call or from a ChangeMaskColor event. The event reaches only the mask whose number
 * stands in the static OrvEventTrigger::TriggerAutoIndex, so tests write that channel before
 * raising it. Start options have to be set before the first world.Step, which applies them.
 */
#include "game/mask/MaterialSelector.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/SceneObject.h"
#include "framework/EventName.h"
#include "framework/Events.h"
#include "game/course/OrvEventTrigger.h"
#include "game/mask/AutoIndex.h"
#include "tests/support/TestWorld.h"

using engine::Arg;
using engine::MeshRenderer;
using engine::SceneObject;
using engine::SkinnedMeshRenderer;
using game::MaterialSelector;
using game::OrvEventTrigger;
using OrvGameBase::EventName;
using OrvGameBase::Events;

namespace {

// A mask with one plain and one skinned renderer showing "Scene", and three colours.
struct ColouredMask {
    SceneObject* root;
    MeshRenderer* plain;
    SkinnedMeshRenderer* skinned;
    MaterialSelector* selector;
    // Stays -1 for an unnumbered mask, the same value the selector's own autoIndex holds in that
    // case.
    int index = -1;

    ColouredMask(testsupport::TestWorld& world, const std::string& name, bool numbered = true) {
        root = world.Create(name);
        if (numbered) index = root->AddComponent<game::AutoIndex>()->selfIndex;
        plain = world.Create("Plain", root)->AddComponent<MeshRenderer>();
        skinned = world.Create("Skinned", root)->AddComponent<SkinnedMeshRenderer>();
        // "Scene" is not among the names in mat, so applying any of the colours is visible as a
        // changed name.
        plain->material = "Scene";
        skinned->material = "Scene";
        selector = root->AddComponent<MaterialSelector>();
        selector->meshRendererList.emplace_back(plain);
        selector->skinnedMeshRendererList.emplace_back(skinned);
        // The order matters to the tests: index 0 is Red, 1 is Green and 2 is Blue.
        selector->mat = {"Red", "Green", "Blue"};
    }

    std::string PlainColour() const { return plain->SharedMaterial()->Name(); }
    std::string SkinnedColour() const { return skinned->SharedMaterial()->Name(); }
};

// Both values are static and survive a world, so each test starts from zero. The channel is
// cleared again afterwards because tests here leave a mask number or -1 in it.
class MaterialSelectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::AutoIndex::Count = 0;
        OrvEventTrigger::TriggerAutoIndex = 0;
    }
    void TearDown() override { OrvEventTrigger::TriggerAutoIndex = 0; }
};

TEST_F(MaterialSelectorTest, DefaultsKeepTheSceneMaterials) {
    testsupport::TestWorld world;
    ColouredMask mask(world, "Mask");
    world.Step();
    EXPECT_EQ(mask.PlainColour(), "Scene");
    EXPECT_EQ(mask.SkinnedColour(), "Scene");
    EXPECT_FALSE(mask.selector->maskColorSet);
    EXPECT_EQ(mask.selector->autoIndex, mask.index);
}

TEST_F(MaterialSelectorTest, BeginWithColoursEveryRendererAtStart) {
    testsupport::TestWorld world;
    ColouredMask mask(world, "Mask");
    // 2 is the last valid index of the three colours, so this also covers the upper end of the
    // range.
    mask.selector->beginWith = 2;
    world.Step();
    EXPECT_EQ(mask.PlainColour(), "Blue");
    EXPECT_EQ(mask.SkinnedColour(), "Blue");
    EXPECT_TRUE(mask.selector->maskColorSet);
}

TEST_F(MaterialSelectorTest, RandomBeginDrawsEachOfTheColours) {
    std::set<std::string> drawn;
    // Each seed gets a fresh world and one draw. With a fair draw the chance that 30 of them miss
    // a given colour is (2/3)^30, about 5 in a million, and the fixed seeds make the result
    // repeatable.
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        engine::RuntimeConfig config;
        config.seed = seed;
        testsupport::TestWorld world(std::move(config));
        ColouredMask mask(world, "Mask");
        mask.selector->randomBegin = true;
        world.Step();
        ASSERT_TRUE(mask.selector->maskColorSet) << "seed " << seed;
        // The drawn index is written back to beginWith. Its bounds are asserted first because it
        // is used below to index mat.
        ASSERT_GE(mask.selector->beginWith, 0);
        ASSERT_LT(mask.selector->beginWith, 3);
        EXPECT_EQ(mask.PlainColour(), mask.selector->mat[mask.selector->beginWith]);
        drawn.insert(mask.PlainColour());
    }
    // A draw that never reached the last colour (or always the first) shows here.
    EXPECT_EQ(drawn, (std::set<std::string>{"Red", "Green", "Blue"}));
}

TEST_F(MaterialSelectorTest, OutOfRangeIndexesChangeNothing) {
    testsupport::TestWorld world;
    ColouredMask mask(world, "Mask");
    world.Step();
    // 3 equals the size of mat and is the first index past its end; -1 and 100 lie outside on
    // either side.
    for (int index : {3, -1, 100}) {
        mask.selector->SetMaskColor(index);
        EXPECT_EQ(mask.PlainColour(), "Scene") << index;
        EXPECT_FALSE(mask.selector->maskColorSet) << index;
    }
    // After a valid colour, a refused index must leave both Green and the flag alone instead of
    // resetting them.
    mask.selector->SetMaskColor(1);
    mask.selector->SetMaskColor(3);
    EXPECT_EQ(mask.PlainColour(), "Green");
    EXPECT_TRUE(mask.selector->maskColorSet);
}

TEST_F(MaterialSelectorTest, ChangeMaskColorActsOnlyForTheNamedCarrierAndAnInteger) {
    struct Case {
        const char* what;
        Arg arg;
        bool namesThisMask;
        bool changes;
    };
    // Index 1 means Green. The string and the float carry the same value but are not integers, so
    // they are refused and not converted.
    const Case cases[] = {
        {"integer for this mask", Arg(1), true, true},
        {"integer for another mask", Arg(1), false, false},
        {"string for this mask", Arg("1"), true, false},
        {"float for this mask", Arg(1.0f), true, false},
        {"nothing for this mask", Arg(), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TestWorld world;
        // SetUp runs once for the whole table, so the numbering is restarted here for each case.
        game::AutoIndex::Count = 0;
        ColouredMask other(world, "Other");
        ColouredMask mask(world, "Mask");
        world.Step();
        // The listener looks at the channel while the event is being raised, so it has to be
        // written first.
        OrvEventTrigger::TriggerAutoIndex = c.namesThisMask ? mask.index : other.index;
        Events::InvokeEvent(EventName::ChangeMaskColor, c.arg);
        EXPECT_EQ(mask.PlainColour(), c.changes ? "Green" : "Scene");
        EXPECT_EQ(mask.selector->maskColorSet, c.changes);
        // The condition groups as (changes || namesThisMask). Only the second case has both false,
        // and there the event is addressed to the other mask, which turns Green.
        EXPECT_EQ(other.PlainColour(), c.changes || c.namesThisMask ? "Scene" : "Green");
    }
}

TEST_F(MaterialSelectorTest, UnnumberedMaskIgnoresTheNoOneChannel) {
    testsupport::TestWorld world;
    ColouredMask mask(world, "Loose", /*numbered=*/false);
    world.Step();
    ASSERT_EQ(mask.selector->autoIndex, -1);
    // -1 is what the trigger writes for an unnumbered object: that raise addresses nobody.
    OrvEventTrigger::TriggerAutoIndex = -1;
    // 0 is a valid colour index, so only the addressing can stop this one. A bare comparison of -1
    // with -1 would match and paint the mask Red.
    Events::InvokeEvent(EventName::ChangeMaskColor, Arg(0));
    EXPECT_EQ(mask.PlainColour(), "Scene");
    EXPECT_FALSE(mask.selector->maskColorSet);
}

TEST_F(MaterialSelectorTest, BadListEntriesAreReportedAndTheRestColoured) {
    testsupport::TestWorld world;
    ColouredMask mask(world, "Mask");
    // The empty entry goes in front, so the selector has to get past index 0 to reach the real
    // renderer at index 1.
    mask.selector->meshRendererList.insert(mask.selector->meshRendererList.begin(),
                                           engine::Ref<MeshRenderer>());
    // Clearing the name keeps mat at three entries, so index 1 is in range but names no material.
    mask.selector->mat[1].clear();
    world.Step();

    mask.selector->SetMaskColor(1);
    EXPECT_TRUE(world.Log().Contains("MaterialSelector on 'Mask': mat[1]"));
    EXPECT_EQ(mask.PlainColour(), "Scene");
    EXPECT_FALSE(mask.selector->maskColorSet);

    // A usable colour is still applied to both lists, with the empty renderer entry only reported.
    mask.selector->SetMaskColor(0);
    EXPECT_TRUE(world.Log().Contains("meshRendererList[0] is not set"));
    EXPECT_EQ(mask.PlainColour(), "Red");
    EXPECT_EQ(mask.SkinnedColour(), "Red");
}

}  // namespace
