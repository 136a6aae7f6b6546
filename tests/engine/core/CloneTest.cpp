/*
 * Checks how objects are copied and what a Ref shows once its target is gone. Instantiate copies a
 * subtree using the fields registered in TypeRegistry, and points references to objects inside
 * that subtree at their copies while keeping those that lead outside. The Ref tests then follow a
 * target through two stages: destroyed but still held in memory, and released along with its
 * world.
 */
#include <gtest/gtest.h>

#include "engine/core/Reflection.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// The values have a gap, so a copy that mixed up an enumerator's value with its position would
// show.
enum class Shade { Light = 1, Dark = 7 };

// A plain struct with a reference in it, to check that copying reaches into nested registered
// types.
struct Slot {
    int count = 0;
    Ref<SceneObject> where;
};

class Holder : public Component {
public:
    int value = 0;
    Shade shade = Shade::Light;
    Ref<SceneObject> target;
    Ref<Holder> peer;
    std::vector<Ref<SceneObject>> list;
    Slot slot;
    // Left out of the registration on purpose; the copy must show the default 0, not the 9 set on
    // the original.
    int notReflected = 0;
};

// Must run before a Holder is cloned, because Instantiate throws for a component type the registry
// does not know. The Ref tests do without it.
void RegisterCloneTypes() {
    auto& r = TypeRegistry::Get();
    r.RegisterEnum<Shade>("Shade", {{"Light", 1}, {"Dark", 7}});
    r.Register<Slot>("Slot").Field("count", &Slot::count).Field("where", &Slot::where);
    r.Register<Holder>("Holder")
        .Field("value", &Holder::value)
        .Field("shade", &Holder::shade)
        .Field("target", &Holder::target)
        .Field("peer", &Holder::peer)
        .Field("list", &Holder::list)
        .Field("slot", &Holder::slot);
}

TEST(Clone, DeepCopiesAndRemapsReferencesInsideTheSubtree) {
    RegisterCloneTypes();
    testsupport::TestWorld world;
    SceneObject* outside = world.Create("outside");
    SceneObject* root = world.Create("root");
    SceneObject* child = world.Create("child", root);
    child->SetLocalPosition(Vec3(1, 2, 3));
    child->SetTag("Collectable");
    child->SetActive(false);

    auto* h = root->AddComponent<Holder>();
    auto* hc = child->AddComponent<Holder>();
    h->value = 42;
    h->shade = Shade::Dark;
    h->target = Ref<SceneObject>(child);  // inside: remapped
    h->peer = Ref<Holder>(hc);            // inside component: remapped
    // One list holds both cases: the outside entry stays as it is, and the entry for root becomes
    // the copy.
    h->list = {Ref<SceneObject>(outside), Ref<SceneObject>(root)};
    h->slot = Slot{3, Ref<SceneObject>(outside)};
    h->notReflected = 9;
    // Enabled is not among the registered fields, yet the copy must carry it over.
    hc->SetEnabled(false);

    SceneObject* copy = world.Rt().Instantiate(*root);
    ASSERT_NE(copy, root);
    SceneObject* copyChild = copy->FirstChild();
    ASSERT_NE(copyChild, nullptr);
    EXPECT_EQ(copyChild->Name(), "child");
    EXPECT_EQ(copyChild->Tag(), "Collectable");
    EXPECT_FALSE(copyChild->ActiveSelf());
    EXPECT_EQ(copyChild->LocalPosition(), Vec3(1, 2, 3));

    auto* hCopy = copy->GetComponent<Holder>();
    auto* hcCopy = copyChild->GetComponent<Holder>();
    ASSERT_NE(hCopy, nullptr);
    ASSERT_NE(hcCopy, nullptr);
    EXPECT_EQ(hCopy->value, 42);
    EXPECT_EQ(hCopy->shade, Shade::Dark);
    EXPECT_EQ(hCopy->target.Get(), copyChild);
    EXPECT_EQ(hCopy->peer.Get(), hcCopy);
    EXPECT_EQ(hCopy->list[0].Get(), outside) << "outside references are kept";
    EXPECT_EQ(hCopy->list[1].Get(), copy);
    EXPECT_EQ(hCopy->slot.count, 3);
    EXPECT_EQ(hCopy->slot.where.Get(), outside);
    EXPECT_EQ(hCopy->notReflected, 0) << "only registered fields are copied";
    EXPECT_FALSE(hcCopy->Enabled());
    // The original is untouched.
    EXPECT_EQ(h->target.Get(), child);
}

struct Unregistered : Component {};

TEST(Clone, RefusesComponentsOfUnregisteredTypes) {
    testsupport::TestWorld world;
    SceneObject* root = world.Create("root");
    root->AddComponent<Unregistered>();
    // Taken before the throw, so any object left over from a partial copy would raise the count.
    const size_t before = world.Rt().LiveObjectCount();
    EXPECT_THROW(world.Rt().Instantiate(*root), std::logic_error);
    EXPECT_EQ(world.Rt().LiveObjectCount(), before) << "nothing half-made is left behind";
}

TEST(Ref, DestroyedTargetTestsFalseButKeepsItsData) {
    testsupport::TestWorld world;
    SceneObject* o = world.Create("piece");
    auto* h = o->AddComponent<Holder>();
    h->value = 5;
    Ref<Holder> ref(h);
    // Converting to a base type Ref keeps the same target, so the two compare equal and both turn
    // false on destroy.
    Ref<Component> base = ref;
    EXPECT_TRUE(ref);
    EXPECT_TRUE(base == ref);
    world.Rt().Destroy(o);
    world.Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(base);
    EXPECT_EQ(ref.Alive(), nullptr);
    // Alive gives null for a destroyed target, while Get still returns it as long as a Ref holds
    // the memory.
    ASSERT_NE(ref.Get(), nullptr);
    EXPECT_EQ(ref->value, 5);
}

// The Ref is declared outside the inner scope so that it outlives the world. Unlike a merely
// destroyed target, a released one gives null from Get, and going through the arrow throws.
TEST(Ref, ReadingAfterTheSceneReleasedItThrowsInsteadOfCrashing) {
    Ref<SceneObject> ref;
    {
        testsupport::TestWorld world;
        ref = Ref<SceneObject>(world.Create("gone"));
    }
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_THROW((void)ref->Name(), ReleasedObjectError);
}

}  // namespace
