#include "engine/runtime/Runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

class Marker : public Component {};
class SpecialMarker : public Marker {};
class Other : public Component {};

std::vector<std::string> Names(const std::vector<Marker*>& found) {
    std::vector<std::string> out;
    for (Marker* m : found)
        out.push_back(m->Owner()->Name());
    return out;
}

}  // namespace

// The lookups by type follow components as they come and go, whether the type was first looked
// up before or after they existed.
TEST(RuntimeLookup, FindComponentsFollowsComponentsAsTheyComeAndGo) {
    for (const bool lookUpFirst : {false, true}) {
        testsupport::TestWorld world;
        Runtime& rt = world.Rt();
        if (lookUpFirst) {
            EXPECT_TRUE(rt.FindComponents<Marker>().empty());
        }
        SceneObject* a = world.Create("a");
        SceneObject* b = world.Create("b");
        SceneObject* c = world.Create("c", a);
        a->AddComponent<Marker>();
        b->AddComponent<SpecialMarker>();  // a derived type is found through its base
        c->AddComponent<Marker>();
        b->AddComponent<Other>();
        const std::string when = lookUpFirst ? "looked up first" : "looked up later";
        EXPECT_EQ(Names(rt.FindComponents<Marker>()), (std::vector<std::string>{"a", "b", "c"}))
            << when;
        EXPECT_EQ(rt.FindComponents<SpecialMarker>().size(), 1u) << when;
        EXPECT_EQ(rt.FindComponent<Other>()->Owner(), b) << when;

        // A component added later to an older object is listed with that object.
        Marker* late = a->AddComponent<Marker>();
        EXPECT_EQ(Names(rt.FindComponents<Marker>()),
                  (std::vector<std::string>{"a", "a", "b", "c"}))
            << when;
        EXPECT_EQ(rt.FindComponents<Marker>()[1], late) << when;

        // Inactive objects (and their children) are left out, and come back when activated.
        a->SetActive(false);
        EXPECT_EQ(Names(rt.FindComponents<Marker>()), (std::vector<std::string>{"b"})) << when;
        a->SetActive(true);
        EXPECT_EQ(rt.FindComponents<Marker>().size(), 4u) << when;

        // Destroyed ones go at the end of the frame (when the destroy takes effect), or at
        // once when destroyed at once.
        rt.Destroy(late);
        rt.Destroy(b);
        EXPECT_EQ(rt.FindComponents<Marker>().size(), 4u) << when;
        world.Step();
        EXPECT_EQ(Names(rt.FindComponents<Marker>()), (std::vector<std::string>{"a", "c"})) << when;
        EXPECT_EQ(rt.FindComponent<Other>(), nullptr) << when;
        rt.DestroyNow(a);
        EXPECT_TRUE(rt.FindComponents<Marker>().empty()) << when;
        world.Step();
    }
}

// Many objects made and released in turns: the index drops what was released (a stale entry
// would be read after its memory is gone) and keeps what remains in order.
TEST(RuntimeLookup, ReleasedComponentsLeaveTheIndex) {
    testsupport::TestWorld world;
    Runtime& rt = world.Rt();
    std::vector<SceneObject*> kept;
    for (int round = 0; round < 20; ++round) {
        std::vector<SceneObject*> made;
        for (int i = 0; i < 50; ++i) {
            SceneObject* o = world.Create("r" + std::to_string(round) + "." + std::to_string(i));
            o->AddComponent<Marker>();
            made.push_back(o);
        }
        ASSERT_EQ(rt.FindComponents<Marker>().size(), kept.size() + 50) << "round " << round;
        for (int i = 0; i < 50; ++i) {
            if (i % 10 == 0)
                kept.push_back(made[i]);
            else
                rt.Destroy(made[i]);
        }
        world.Step();
    }
    const std::vector<Marker*> found = rt.FindComponents<Marker>();
    ASSERT_EQ(found.size(), kept.size());
    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(found[i]->Owner(), kept[i]);
}

// Lookups by type do not walk the scene: the same number of components is visited whatever
// else the scene holds.
TEST(RuntimeLookup, LookupsByTypeDoNotScanTheScene) {
    testsupport::TestWorld world;
    Runtime& rt = world.Rt();
    world.Create("one")->AddComponent<Marker>();
    for (int i = 0; i < 10000; ++i)
        world.Create("filler")->AddComponent<Other>();
    const uint64_t scans = rt.SceneScanCount();
    EXPECT_EQ(rt.FindComponents<Marker>().size(), 1u);
    EXPECT_NE(rt.FindComponent<Marker>(), nullptr);
    EXPECT_EQ(rt.SceneScanCount(), scans);
    // The tag and name lookups still walk the scene, and are counted.
    rt.FindWithTag("Player");
    EXPECT_EQ(rt.SceneScanCount(), scans + 1);
}
