/*
 * Pins down the conventions of the transform code: Euler angles in degrees and their order, world
 * poses composed through the parent chain, sibling order, and component lookups up and down the
 * hierarchy. Poses are compared with a tolerance because they pass through floating-point
 * rotations.
 */
#include <gtest/gtest.h>

#include "engine/core/Math.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Euler, RoundTripsIntoZeroTo360) {
    // x stays within 90 degrees of zero (350 stands for -10). Beyond that, a different triple
    // describes the same rotation, and the angles need not come back as written.
    const Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 5, 181}, {45, 270, 90}, {80, 120, 359}};
    for (const Vec3& e : cases) {
        ExpectNear(EulerFromQuat(QuatFromEuler(e)), e);
    }
    // Angles outside the range wrap by whole turns: -10 becomes 350, -90 becomes 270 and 370
    // becomes 10.
    ExpectNear(EulerFromQuat(QuatFromEuler(Vec3(-10, -90, 370))), Vec3(350, 270, 10));
}

TEST(Euler, AppliesYThenXThenZ) {
    // R = Ry * Rx * Rz: z rolls first, then x pitches, then y yaws the result.
    const Quat q = QuatFromEuler(Vec3(90, 90, 0));
    // Forward (0,0,1) pitched 90 about x points down (0,-1,0); yaw keeps it there.
    ExpectNear(q * Vec3(0, 0, 1), Vec3(0, -1, 0));
    // Right (1,0,0) is untouched by the pitch, then yawed 90 about y to (0,0,-1).
    ExpectNear(q * Vec3(1, 0, 0), Vec3(0, 0, -1));
}

// With x at 90, y and z turn about the same axis, so many angle pairs give one rotation. The test
// therefore compares two rotated axes, which together fix the whole rotation, and not the angles.
TEST(Euler, GimbalPoleStillReproducesTheRotation) {
    const Quat q = QuatFromEuler(Vec3(90, 30, 40));
    const Quat back = QuatFromEuler(EulerFromQuat(q));
    ExpectNear(back * Vec3(0, 0, 1), q * Vec3(0, 0, 1));
    ExpectNear(back * Vec3(1, 0, 0), q * Vec3(1, 0, 0));
}

TEST(Transform, WorldPoseFollowsTheParentChain) {
    testsupport::TestWorld world;
    SceneObject* parent = world.Create("parent");
    SceneObject* child = world.Create("child", parent);
    parent->SetPosition(Vec3(10, 0, 0));
    parent->SetEuler(Vec3(0, 90, 0));
    parent->SetLocalScale(Vec3(2));
    child->SetLocalPosition(Vec3(0, 0, 1));
    // Scale, then rotation, then translation: (0,0,1) doubles to (0,0,2), the 90 degree yaw turns
    // it to (2,0,0), and the parent's position makes it (12,0,0).
    ExpectNear(child->Position(), Vec3(12, 0, 0));
    ExpectNear(child->LossyScale(), Vec3(2));
    child->SetPosition(Vec3(10, 4, 0));
    // The world offset (0,4,0) is unaffected by the yaw and is halved by the parent's scale of 2.
    ExpectNear(child->LocalPosition(), Vec3(0, 2, 0));
    ExpectNear(parent->InverseTransformPoint(parent->TransformPoint(Vec3(1, 2, 3))), Vec3(1, 2, 3));
}

TEST(Transform, ReparentKeepsWorldPoseOrLocalPose) {
    testsupport::TestWorld world;
    SceneObject* a = world.Create("a");
    SceneObject* b = world.Create("b");
    SceneObject* x = world.Create("x");
    b->SetPosition(Vec3(5, 0, 0));
    b->SetEuler(Vec3(0, 180, 0));
    x->SetPosition(Vec3(1, 1, 1));

    // True keeps the world pose, so the local one is recomputed against b; false below keeps the
    // local numbers and lets the world pose change.
    x->SetParent(b, true);
    ExpectNear(x->Position(), Vec3(1, 1, 1));
    ExpectNear(x->Euler(), Vec3(0, 0, 0));

    x->SetParent(a, false);
    // a sits unrotated at the origin, so world and local positions agree whatever local pose x
    // brought along.
    ExpectNear(x->Position(), x->LocalPosition());
    EXPECT_EQ(x->Parent(), a);
    EXPECT_EQ(b->ChildCount(), 0u);
}

TEST(Transform, ChildrenOrderAndLookups) {
    testsupport::TestWorld world;
    SceneObject* root = world.Create("root");
    SceneObject* c0 = world.Create("c0", root);
    SceneObject* c1 = world.Create("c1", root);
    SceneObject* deep = world.Create("deep", c1);
    EXPECT_EQ(root->FirstChild(), c0);
    EXPECT_EQ(root->Child(1), c1);
    EXPECT_EQ(root->Child(5), nullptr);
    EXPECT_EQ(root->Find("c1/deep"), deep);
    EXPECT_EQ(root->Find("c1/nothing"), nullptr);
    c0->MoveToLastSibling();
    EXPECT_EQ(root->Children(), (std::vector<SceneObject*>{c1, c0}));
    EXPECT_EQ(c0->SiblingIndex(), 1u);
    // deep is a grandchild of root, so the check has to look beyond direct children.
    EXPECT_THROW(root->SetParent(deep), std::logic_error) << "no cycles in the hierarchy";
}

struct Marker : Component {};
struct Other : Component {};

TEST(Transform, ComponentLookupsOnSelfAllAndAncestors) {
    testsupport::TestWorld world;
    SceneObject* root = world.Create("root");
    SceneObject* mid = world.Create("mid", root);
    SceneObject* leaf = world.Create("leaf", mid);
    Marker* top = root->AddComponent<Marker>();
    Marker* m1 = mid->AddComponent<Marker>();
    Marker* m2 = mid->AddComponent<Marker>();
    EXPECT_EQ(leaf->GetComponent<Marker>(), nullptr);
    // The nearest ancestor wins, and on it the component added first: m1, not m2 or the root's
    // own.
    EXPECT_EQ(leaf->GetComponentInParent<Marker>(), m1);
    EXPECT_EQ(mid->GetComponents<Marker>(), (std::vector<Marker*>{m1, m2}));
    // The search includes the starting object itself, ahead of its descendants.
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(), (std::vector<Marker*>{top, m1, m2}));
    EXPECT_EQ(root->GetComponentInChildren<Other>(), nullptr);
}

}  // namespace
