/*
 * Checks the order in which places on the two sides of an avenue are handed out, mixed or from one
 * side, and that null comes back once they run out. Places are named by side and number, so a
 * whole hand-out can be compared as a list of names.
 */
#include "game/course/MannequinList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "tests/support/TestWorld.h"

namespace {

using Places = std::vector<engine::Ref<engine::SceneObject>>;

// Names count from zero, so Side(world, "L", 2) gives L0 and L1; n = 0 gives an empty side.
Places Side(testsupport::TestWorld& world, const std::string& prefix, int n) {
    Places out;
    for (int i = 0; i < n; ++i)
        out.emplace_back(world.Create(prefix + std::to_string(i)));
    return out;
}

std::string NameOf(engine::SceneObject* o) {
    return o ? o->Name() : "none";
}

TEST(MannequinList, MixedHandOutAlternatesFromTheLeftAndUsesEveryPlace) {
    struct Case {
        int left;
        int right;
        std::vector<std::string> expected;
    };
    // Every list ends in "none", one call more than there are places. With 3 left and 1 right, L0,
    // R0 and L1 alternate; the fourth call is the right side's turn, but it is empty, so L2 is
    // given.
    const std::vector<Case> cases = {
        {3, 3, {"L0", "R0", "L1", "R1", "L2", "R2", "none"}},
        // When the side whose turn it is has run out, the other one serves.
        {1, 3, {"L0", "R0", "R1", "R2", "none"}},
        {3, 1, {"L0", "R0", "L1", "L2", "none"}},
        {0, 2, {"R0", "R1", "none"}},
        {0, 0, {"none"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + " left, " + std::to_string(c.right) + " right");
        testsupport::TestWorld world;
        auto* list = world.Create("avenue")->AddComponent<game::MannequinList>();
        list->leftMannequins = Side(world, "L", c.left);
        list->rightMannequins = Side(world, "R", c.right);
        std::vector<std::string> got;
        for (size_t i = 0; i < c.expected.size(); ++i)
            got.push_back(NameOf(list->GiveMeMixed()));
        EXPECT_EQ(got, c.expected);
    }
}

TEST(MannequinList, OneSidedHandOutTakesThatSideInOrder) {
    testsupport::TestWorld world;
    auto* list = world.Create("avenue")->AddComponent<game::MannequinList>();
    list->leftMannequins = Side(world, "L", 1);
    list->rightMannequins = Side(world, "R", 2);
    // Each side keeps its own position: using up the right side does not move the left one on from
    // L0.
    EXPECT_EQ(NameOf(list->GiveMeRight()), "R0");
    EXPECT_EQ(NameOf(list->GiveMeRight()), "R1");
    EXPECT_EQ(NameOf(list->GiveMeRight()), "none");
    EXPECT_EQ(NameOf(list->GiveMeLeft()), "L0");
    EXPECT_EQ(NameOf(list->GiveMeLeft()), "none");
    EXPECT_EQ(list->count, 0) << "only the mixed hand-out counts";
}

}  // namespace
