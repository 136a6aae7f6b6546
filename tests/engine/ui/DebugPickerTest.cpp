/*
 * Sets up a camera and three box colliders, then checks the debug picker's two halves: finding the
 * object under a screen point, and describing an object as text. Tests name points in world space,
 * and the camera turns them into the screen points that the picker takes. The description is read
 * through the type registry, so a probe component with varied field types is registered before the
 * first world is filled. Picks run against the colliders alone or also against mesh bounds.
 */
#include "engine/ui/DebugPicker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/EngineTypes.h"
#include "engine/core/Reflection.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/TestWorld.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

enum class PickerLane { Left = 0, Middle = 1 };

// Registered as a type of its own, so that the probe has a nested value, printed as {coins: 20,
// length: 2.25}.
struct PickerStage {
    int coins = 0;
    float length = 0.0f;
};

// Carries different kinds of field, from plain numbers to object references, so one description
// covers how they are printed. The tests compare against these defaults.
class PickerProbe : public engine::Component {
public:
    int count = 3;
    float speed = 1.5f;
    std::string label = "gate";
    PickerLane lane = PickerLane::Middle;
    // Six entries, more than the four that a description prints before it gives the total.
    std::vector<int> steps{1, 2, 3, 4, 5, 6};
    PickerStage stage{20, 2.25f};
    // Both references start empty; the description test points them at the far crate.
    engine::Ref<engine::SceneObject> target;
    engine::Ref<engine::Component> partner;
};

// SetUp calls this for each test, but the registry is global to the process. The static local runs
// the lambda on the first call only, so nothing is registered twice.
void RegisterProbe() {
    static const bool done = [] {
        engine::RegisterEngineTypes();
        auto& r = engine::TypeRegistry::Get();
        r.RegisterEnum<PickerLane>("PickerLane", {{"Left", 0}, {"Middle", 1}});
        r.Register<PickerStage>("PickerStage")
            .Field("coins", &PickerStage::coins)
            .Field("length", &PickerStage::length);
        r.Register<PickerProbe>("PickerProbe")
            .Field("count", &PickerProbe::count)
            .Field("speed", &PickerProbe::speed)
            .Field("label", &PickerProbe::label)
            .Field("lane", &PickerProbe::lane)
            .Field("steps", &PickerProbe::steps)
            .Field("stage", &PickerProbe::stage)
            .Field("target", &PickerProbe::target)
            .Field("partner", &PickerProbe::partner);
        return true;
    }();
    (void)done;
}

// A camera 10 m behind the origin looking along +z at a crate, a second crate straight behind
// it and a trigger box off to the side.
class DebugPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProbe();
        engine::SceneObject* cam = world.Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->SetPosition(engine::Vec3(0.0f, 1.0f, -10.0f));
        camera = cam->AddComponent<engine::Camera>();
        near = Box("Near Crate", engine::Vec3(0.0f, 1.0f, 0.0f), false);
        far = Box("Far Crate", engine::Vec3(0.0f, 1.0f, 6.0f), false);
        side = Box("Side Gate", engine::Vec3(3.0f, 1.0f, 0.0f), true);
        // One frame passes before a test picks or changes anything.
        world.Step();
    }
    // The collider keeps its default size of 1 x 1 x 1, so a crate at z = 0 has its front face at
    // z = -0.5.
    engine::SceneObject* Box(const char* name, engine::Vec3 at, bool trigger) {
        engine::SceneObject* o = world.Create(name);
        o->SetPosition(at);
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->isTrigger = trigger;
        return o;
    }
    // The point sets the direction of the ray, not its depth: the conversion to Vec2 drops the
    // depth, and the ray runs on behind the point. That is why aiming at the near crate's centre
    // can return the far one.
    engine::SceneObject* PickAt(engine::Vec3 worldPoint) {
        const engine::Vec3 screen = camera->WorldToScreenPoint(worldPoint);
        return engine::DebugPicker::At(world.Rt(), engine::Vec2(screen)).object;
    }

    testsupport::TestWorld world;
    engine::Camera* camera = nullptr;
    engine::SceneObject* near = nullptr;
    // Destroyed by the description test, which must not use this pointer afterwards.
    engine::SceneObject* far = nullptr;
    engine::SceneObject* side = nullptr;
};

TEST_F(DebugPickerTest, TheRayMeetsTheNearestColliderUnderThePoint) {
    EXPECT_EQ(PickAt(engine::Vec3(0.0f, 1.0f, 0.0f)), near);
    EXPECT_EQ(PickAt(engine::Vec3(3.0f, 1.0f, 0.0f)), side) << "triggers are picked too";
    // Above every box there is nothing to pick.
    EXPECT_EQ(PickAt(engine::Vec3(0.0f, 4.0f, 0.0f)), nullptr);
    // With the near crate gone the ray goes on to the one behind it.
    near->SetActive(false);
    EXPECT_EQ(PickAt(engine::Vec3(0.0f, 1.0f, 0.0f)), far);
    // A crate moved into the ray is found where it is now.
    side->SetPosition(engine::Vec3(0.0f, 1.0f, -3.0f));
    world.Step();
    // The side gate at z = -3 now stands between the camera and the far crate at z = 6.
    EXPECT_EQ(PickAt(engine::Vec3(0.0f, 1.0f, 0.0f)), side);
}

TEST_F(DebugPickerTest, ObjectsWithoutCollidersArePickedByTheBoxOfTheirMesh) {
    // A wide flat slab drawn under the crates, with no collider, like a track.
    engine::SceneObject* slab = world.Create("Slab");
    slab->SetPosition(engine::Vec3(0.0f, 0.0f, 0.0f));
    // The scaled box reaches from -0.1 to 0.1 in height and from -20 to 20 along z, so its top is
    // at y = 0.1.
    slab->SetLocalScale(engine::Vec3(8.0f, 0.2f, 40.0f));
    slab->AddComponent<engine::MeshRenderer>()->mesh = "box";
    world.Step();
    const engine::Vec3 onSlab(-2.0f, 0.1f, -4.0f);
    const engine::Vec2 screen(camera->WorldToScreenPoint(onSlab));
    EXPECT_EQ(engine::DebugPicker::At(world.Rt(), screen).object, nullptr)
        << "the slab has no collider";
    const engine::DebugPicker::Pick pick = engine::DebugPicker::AtWithBounds(world.Rt(), screen);
    EXPECT_EQ(pick.object, slab);
    EXPECT_NEAR(pick.point.y, 0.1f, 0.01f) << "the ray enters the slab's top";
    // Where a collider stands in front of the slab (this ray meets the slab further on), the
    // collider is nearer and wins.
    const engine::Vec2 crate(camera->WorldToScreenPoint(engine::Vec3(0.0f, 0.6f, -0.5f)));
    // The ray falls 0.4 m over the 9.5 m to the crate's front. At the far crate's front, z = 5.5,
    // it is at about 0.35, below that box's bottom at 0.5, so with the near crate off it reaches
    // the slab's top near z = 11.4.
    near->SetActive(false);
    world.Step();
    EXPECT_EQ(engine::DebugPicker::AtWithBounds(world.Rt(), crate).object, slab);
    near->SetActive(true);
    world.Step();
    EXPECT_EQ(engine::DebugPicker::AtWithBounds(world.Rt(), crate).object, near);
}

TEST_F(DebugPickerTest, APickDescribesTheObjectsComponentsAndFieldValues) {
    engine::SceneObject* child = world.Create("Probe", near);
    auto* probe = child->AddComponent<PickerProbe>();
    probe->target = engine::Ref<engine::SceneObject>(far);
    probe->partner = engine::Ref<engine::Component>(far->GetComponent<engine::BoxCollider>());
    // 40 lines of 80 columns leave room for the whole description, so no expected line is cut.
    const std::string text = engine::DebugPicker::Describe(*child, 40, 80);
    EXPECT_THAT(text, HasSubstr("Near Crate/Probe\n"));
    EXPECT_THAT(text, HasSubstr("PickerProbe\n"));
    EXPECT_THAT(text, HasSubstr("  count = 3\n"));
    EXPECT_THAT(text, HasSubstr("  speed = 1.5\n"));
    EXPECT_THAT(text, HasSubstr("  label = \"gate\"\n"));
    EXPECT_THAT(text, HasSubstr("  lane = Middle\n"));
    EXPECT_THAT(text, HasSubstr("  steps = [1, 2, 3, 4, ... 6 in all]\n"));
    EXPECT_THAT(text, HasSubstr("  stage = {coins: 20, length: 2.25}\n"));
    EXPECT_THAT(text, HasSubstr("  target = Far Crate\n"));
    EXPECT_THAT(text, HasSubstr("  partner = Far Crate/BoxCollider\n"));

    // A reference whose target was destroyed says so; a box shows its shape.
    world.Rt().DestroyNow(far);
    const std::string after = engine::DebugPicker::Describe(*child, 40, 80);
    EXPECT_THAT(after, HasSubstr("  target = destroyed\n"));
    const std::string box = engine::DebugPicker::Describe(*near, 40, 80);
    EXPECT_THAT(box, HasSubstr("BoxCollider\n"));
    EXPECT_THAT(box, HasSubstr("  size = (1, 1, 1)\n"));
    EXPECT_THAT(box, HasSubstr("  isTrigger = false\n"));
}

TEST_F(DebugPickerTest, ALongDescriptionIsCutToTheLinesAndColumnsGiven) {
    engine::SceneObject* child = world.Create("A Probe With A Rather Long Name", near);
    child->AddComponent<PickerProbe>();
    const std::string text = engine::DebugPicker::Describe(*child, 4, 20);
    std::vector<std::string> lines;
    // Splits at line breaks; text after the last break would be left out, so the count below
    // relies on the final line ending with one.
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1)
        lines.push_back(text.substr(start, end - start));
    ASSERT_EQ(lines.size(), 4u) << text;
    for (const auto& line : lines)
        EXPECT_LE(line.size(), 20u) << line;
    // 17 characters of the path plus three dots make exactly the 20 columns allowed.
    EXPECT_EQ(lines[0], "Near Crate/A Prob...");
    // The note about the lines left out takes the last of the four lines and does not come on top
    // of them.
    EXPECT_THAT(lines[3], HasSubstr("more lines"));
    // partner is the last field registered, so it is the first to go when the text is cut at the
    // end.
    EXPECT_THAT(text, Not(HasSubstr("partner")));
}

}  // namespace
