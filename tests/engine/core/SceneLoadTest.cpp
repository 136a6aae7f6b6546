/*
 * Exercises how the runtime swaps scenes, using a fake loader that builds small object trees from
 * a path instead of reading files. Components write their creation and destruction into a list
 * reached through one global pointer, so a test can compare the exact order of events. Loads run
 * at once with LoadSceneNow, or are requested and carried out when a stepped frame ends. The last
 * test hands a tree straight to the runtime and needs no loader.
 */
#include <gtest/gtest.h>

#include "engine/core/Reflection.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Points at the running test's list. While it is null, Note drops what it is given, so components
// that go away outside a test's checks write nowhere.
std::vector<std::string>* gOrder = nullptr;

void Note(const std::string& s) {
    if (gOrder) gOrder->push_back(s);
}
struct First : Component {
    void OnCreate() override { Note("first:" + Owner()->Name()); }
    void OnDestroyed() override { Note("gone:" + Owner()->Name()); }
};
struct Plain : Component {
    void OnCreate() override { Note("plain:" + Owner()->Name()); }
    void OnDestroyed() override { Note("gone:" + Owner()->Name()); }
};

struct SceneLoadTest : ::testing::Test {
    void SetUp() override {
        gOrder = &order;
        // Priority 100 is what puts First ahead of Plain at creation, although the loader below
        // adds the First object last.
        TypeRegistry::Get().Register<First>("TestFirst").Priority(100);
        TypeRegistry::Get().Register<Plain>("TestPlain");
        world.Rt().SetBuildList({"scenes/A.scene", "scenes/B.scene", "scenes/Broken.scene"});
        world.Rt().SetSceneLoader([](const std::string& path) {
            // Thrown before any tree exists. The reload test looks for this same text in the log.
            if (path == "scenes/Broken.scene") throw std::runtime_error("Broken.scene: bad field");
            const std::string tag = path == "scenes/A.scene" ? "A" : "B";
            ObjectTree tree;
            tree.Add(tag + "1")->AddComponent<Plain>();
            tree.Add(tag + "2")->AddComponent<Plain>();
            tree.Add(tag + "loop")->AddComponent<First>();
            return tree;
        });
    }
    // The fixture's members, the world among them, are destroyed after this, so objects still
    // alive then leave no notes.
    void TearDown() override { gOrder = nullptr; }
    std::vector<std::string> order;
    testsupport::TestWorld world;
};

TEST_F(SceneLoadTest, PriorityObjectIsCreatedFirstThenFileOrder) {
    world.Rt().LoadSceneNow(0);
    EXPECT_EQ(order, (std::vector<std::string>{"first:Aloop", "plain:A1", "plain:A2"}));
    EXPECT_EQ(world.Rt().ActiveSceneIndex(), 0);
    EXPECT_EQ(world.Rt().ActiveSceneName(), "A");
}

TEST_F(SceneLoadTest, RequestsLoadAtTheEndOfTheFrameAndTheLastRequestWins) {
    world.Rt().LoadSceneNow(0);
    world.Step();
    // Drops the notes of loading A, so that order[0] is the first thing the switch to B does.
    order.clear();
    world.Rt().RequestLoadScene(1);
    world.Rt().RequestLoadScene(0);
    world.Rt().RequestLoadScene(1);
    // Three requests are pending, yet scene 0 stays active until the frame has been stepped.
    EXPECT_EQ(world.Rt().ActiveSceneIndex(), 0);
    world.Step();
    EXPECT_EQ(world.Rt().ActiveSceneIndex(), 1);
    ASSERT_GE(order.size(), 3u);
    // The old scene starts to go before anything of B is created. A1 goes first even though Aloop
    // was created first.
    EXPECT_EQ(order[0], "gone:A1");
    EXPECT_EQ(world.Rt().FindByName("A1"), nullptr);
    EXPECT_NE(world.Rt().FindByName("B1"), nullptr);
    EXPECT_DOUBLE_EQ(world.Rt().GetTime().SinceSceneLoad(), 0.0);
}

TEST_F(SceneLoadTest, PersistentObjectsSurviveLoads) {
    world.Rt().LoadSceneNow(0);
    SceneObject* keep = world.Create("keep");
    SceneObject* child = world.Create("child", keep);
    world.Rt().KeepAcrossLoads(child);  // the whole root goes along
    Ref<SceneObject> ref(child);
    world.Rt().LoadSceneNow(1);
    EXPECT_TRUE(ref);
    EXPECT_TRUE(keep->IsPersistent());
    EXPECT_EQ(world.Rt().FindByName("keep"), keep);
}

TEST_F(SceneLoadTest, AFailingLoadLeavesTheCurrentSceneRunning) {
    world.Rt().LoadSceneNow(0);
    // Index 2 is the broken scene. The loader's exception reaches the caller, and scene A keeps
    // its index and its objects.
    EXPECT_THROW(world.Rt().LoadSceneNow(2), std::runtime_error);
    EXPECT_EQ(world.Rt().ActiveSceneIndex(), 0);
    EXPECT_NE(world.Rt().FindByName("A1"), nullptr);
    // The build list has three entries, so index 7 is refused by the request itself, not at the
    // end of the frame.
    EXPECT_THROW(world.Rt().RequestLoadScene(7), std::out_of_range);
}

// A designer's reload whose file cannot be loaded when the frame ends (replaced again after it
// was checked) is reported; the session and the scene on screen go on. A plain load request
// made afterwards fails as before.
TEST_F(SceneLoadTest, AReloadThatFailsIsReportedAndTheSceneOnScreenPlaysOn) {
    world.Rt().LoadSceneNow(0);
    world.Rt().RequestReloadScene(2);
    EXPECT_NO_THROW(world.Step());
    EXPECT_EQ(world.Rt().ActiveSceneIndex(), 0);
    EXPECT_NE(world.Rt().FindByName("A1"), nullptr);
    EXPECT_TRUE(world.Log().Contains("scenes/Broken.scene not reloaded: Broken.scene: bad field"));
    world.Rt().RequestReloadScene(2);
    world.Rt().RequestLoadScene(2);  // the last request wins, and it is no reload
    EXPECT_THROW(world.Step(), std::runtime_error);
}

}  // namespace

namespace {

TEST(Adopt, ActivityFollowsTheParentEvenWhenAChildIsCreatedFirst) {
    TypeRegistry::Get().Register<First>("TestFirst").Priority(100);
    testsupport::TestWorld world;
    std::vector<std::string> order;
    gOrder = &order;
    ObjectTree tree;
    SceneObject* parent = tree.Add("parent");
    parent->SetActive(false);
    tree.Add("child", parent)->AddComponent<First>();  // priority: made before its parent
    world.Rt().Adopt(std::move(tree));
    EXPECT_TRUE(order.empty()) << "a component under an inactive parent is not created";
    SceneObject* p = world.Rt().AllObjects().front();
    p->SetActive(true);
    EXPECT_EQ(order, (std::vector<std::string>{"first:child"}));
    // The list was declared after the world and so is destroyed before it. The pointer must be
    // cleared here, or the world's teardown would write into a dead list.
    gOrder = nullptr;
}

}  // namespace
