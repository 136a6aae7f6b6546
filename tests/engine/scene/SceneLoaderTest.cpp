/*
 * Feeds scene and template text to a SceneLoader and checks the object tree it builds, or the
 * problems it reports when the text is bad. RegisterTestTypes describes the test components to the
 * reflection registry first, since files name types and fields by those registered names. Most
 * tests start from GoodFiles, add or replace entries and load from memory; one edits real files on
 * disk to test change detection. Several later tests install the loader in a Runtime and load or
 * spawn repeatedly, checking that copies stay independent. Probe counts its living instances, and
 * the fixture checks that count after each test.
 */
#include "engine/scene/SceneLoader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetFolder.h"
#include "engine/scene/SceneError.h"

namespace engine {
namespace {

using ::testing::HasSubstr;

// ---- test component types: one field of every kind the loader reads -----------------------

enum class Lane { Left = 0, Middle = 1, Right = 2 };

// A plain record, not a Component, so it can be a field or a list element but is refused as an
// entry of "components". Its own list lets the tests follow error paths through nested levels, as
// in "element 1: gates: element 1".
struct Stage {
    int coins = 0;
    float length = 0.0f;
    std::vector<int> gates;
};

class Marker : public Component {
public:
    int value = 0;
};

// Adds nothing of its own: it is there to check that a reference asking for a Marker also accepts
// a type derived from it.
class SpecialMarker : public Marker {};

class Probe : public Component {
public:
    // The count rises here and falls in the destructor, so a value other than zero after a test
    // means that some tree was not released.
    Probe() { ++live; }
    ~Probe() override { --live; }
    static inline int live = 0;

    bool flag = false;
    int count = 0;
    float speed = 0.0f;
    std::string label;
    Vec3 offset{0.0f};
    Rgba tint;
    Lane lane = Lane::Left;
    std::vector<float> steps;
    Stage stage;
    std::vector<Stage> stages;
    // target takes an object, while the next three take a component of a fitting type.
    // Ref<Component> accepts whichever component comes first, so the same id "twin" gives the
    // probe for partner but the special marker for any.
    Ref<SceneObject> target;
    Ref<Probe> partner;
    Ref<Marker> marker;
    Ref<Component> any;
    AssetRef prefab;
    std::vector<Ref<SceneObject>> targets;
};

void RegisterTestTypes() {
    // A static local is initialised once, so the types are registered a single time although SetUp
    // calls this before each test.
    static const bool registered = [] {
        TypeRegistry& r = TypeRegistry::Get();
        r.RegisterEnum<Lane>("SceneTestLane", {{"Left", 0}, {"Middle", 1}, {"Right", 2}});
        r.Register<Stage>("SceneTestStage")
            .Field("coins", &Stage::coins)
            .Field("length", &Stage::length)
            .Field("gates", &Stage::gates);
        r.Register<Marker>("SceneTestMarker").Field("value", &Marker::value);
        // No field is listed here, yet the good scene sets "value" on this type: the field has to
        // come from the registered base.
        r.Register<SpecialMarker>("SceneTestSpecialMarker").Base<Marker>();
        // The order of these calls shows in messages: the unknown field case expects the list of
        // known fields to begin with "flag, count", so putting another field first would break it.
        r.Register<Probe>("SceneTestProbe")
            .Field("flag", &Probe::flag)
            .Field("count", &Probe::count)
            .Field("speed", &Probe::speed)
            .Field("label", &Probe::label)
            .Field("offset", &Probe::offset)
            .Field("tint", &Probe::tint)
            .Field("lane", &Probe::lane)
            .Field("steps", &Probe::steps)
            .Field("stage", &Probe::stage)
            .Field("stages", &Probe::stages)
            .Field("target", &Probe::target)
            .Field("partner", &Probe::partner)
            .Field("marker", &Probe::marker)
            .Field("any", &Probe::any)
            .Field("prefab", &Probe::prefab)
            .Field("targets", &Probe::targets);
        return true;
    }();
    (void)registered;
}

// ---- fixture files --------------------------------------------------------------------------

// A gate: a probe on the root pointing at its post, and a lamp template placed on the post.
const char* kGate = R"({"objects": [
  {"id": "root", "name": "Gate", "tag": "Gate",
   "components": [{"type": "SceneTestProbe", "fields": {"target": {"ref": "post"}, "count": 1}}]},
  {"id": "post", "name": "Post", "parent": "root", "transform": {"position": [0, 1, 0]},
   "components": [{"type": "SceneTestMarker", "fields": {"value": 5}}]},
  {"id": "lamp", "template": "templates/Lamp.template", "parent": "post",
   "overrides": {"bulb/SceneTestMarker": {"value": 9}}}
]})";

// The bulb's value of 1 is the innermost of three layers. The gate's override turns it into 9, and
// the good scene turns it into 77 for gate1 only, which lets the tests tell which layer won.
const char* kLamp = R"({"objects": [
  {"id": "base", "name": "Lamp"},
  {"id": "bulb", "name": "Bulb", "parent": "base",
   "components": [{"type": "SceneTestMarker", "fields": {"value": 1}},
                  {"type": "SceneTestProbe", "fields": {"target": {"ref": "base"}}}]}
]})";

const char* kGoodScene = R"({"objects": [
  {"id": "world", "name": "World", "tag": "Env",
   "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]}},
  {"id": "runner", "name": "Runner", "parent": "world", "active": false,
   "components": [
     {"type": "SceneTestProbe", "fields": {
        "flag": true, "count": 7, "speed": 2.5, "label": "hi", "offset": [1, 0, -1],
        "tint": [1, 0, 0], "lane": 2, "steps": [0.5, 1], "stage": {"coins": 3, "gates": [1, 2]},
        "stages": [{"coins": 1}, {"length": 4.5, "gates": [7]}],
        "target": {"ref": "world"}, "partner": {"ref": "twin"},
        "marker": {"ref": "twin/SceneTestMarker"}, "any": {"ref": "twin"},
        "prefab": {"asset": "templates/Gate.template"},
        "targets": [{"ref": "world"}, {"ref": "gate1.post"}, null]}},
     {"type": "SceneTestMarker", "enabled": false}]},
  {"id": "twin", "components": [{"type": "SceneTestSpecialMarker", "fields": {"value": 3}},
                                {"type": "SceneTestProbe"}]},
  {"id": "gate1", "template": "templates/Gate.template", "name": "FirstGate", "parent": "world",
   "transform": {"position": [0, 0, 10]},
   "overrides": {"post/SceneTestMarker": {"value": 42},
                 "lamp.bulb/SceneTestMarker": {"value": 77},
                 "root/SceneTestProbe": {"partner": {"ref": "runner"}}}},
  {"id": "gate2", "template": "templates/Gate.template"},
  {"id": "hat", "parent": "gate1.lamp.bulb",
   "components": [{"type": "SceneTestProbe", "fields": {
      "target": {"ref": "gate2.lamp"}, "marker": {"ref": "gate1.lamp.bulb/SceneTestMarker"}}}]}
]})";

// Each call builds a new map, so a test can add or replace files without touching another test.
std::map<std::string, std::string> GoodFiles() {
    return {{"scenes/Good.scene", kGoodScene},
            {"templates/Gate.template", kGate},
            {"templates/Lamp.template", kLamp}};
}

class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestTypes(); }
    // The test body has returned by now and its trees, loaders and runtimes are gone, so no probe
    // may be left.
    void TearDown() override { EXPECT_EQ(Probe::live, 0) << "objects outlived their tree"; }

    // The map is taken by value: a test that passes its own variable keeps it and can change a
    // file and make another loader from it.
    static SceneLoader Loader(std::map<std::string, std::string> files) {
        return SceneLoader(AssetFolder::InMemory(std::move(files)));
    }
};

// Compares each axis on its own within a thousandth, which leaves room for float rounding and
// shows in a failure which axis is off.
void ExpectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

// ---- good files -----------------------------------------------------------------------------

TEST_F(SceneLoaderTest, GoodSceneBuildsObjectsPosesAndFields) {
    const ObjectTree tree = Loader(GoodFiles()).LoadScene("scenes/Good.scene");

    std::vector<std::string> names;
    for (const auto& o : tree.objects)
        names.push_back(o->Name());
    // File order with templates expanded in place; a placement without a name keeps the
    // template root's name; an object without a name is named by its id.
    EXPECT_EQ(names,
              (std::vector<std::string>{"World", "Runner", "twin", "FirstGate", "Post", "Lamp",
                                        "Bulb", "Gate", "Post", "Lamp", "Bulb", "hat"}));
    // Looks for each object's parent among the entries before it only, so a child listed ahead of
    // its parent is caught. Roots have no parent and are skipped.
    for (size_t i = 0; i < tree.objects.size(); ++i) {
        if (SceneObject* parent = tree.objects[i]->Parent()) {
            bool earlier = false;
            for (size_t j = 0; j < i; ++j)
                earlier |= tree.objects[j].get() == parent;
            EXPECT_TRUE(earlier) << "parent after child at " << i;
        }
    }

    // The indices follow the expanded order checked above: 0 to 2 are the scene's own first
    // objects, 3 to 6 are gate1, 7 to 10 are gate2 and 11 is the hat.
    SceneObject* world = tree.objects[0].get();
    SceneObject* runner = tree.objects[1].get();
    SceneObject* twin = tree.objects[2].get();
    EXPECT_EQ(world->Tag(), "Env");
    // The runner's entry has no "tag", so it must get the default one.
    EXPECT_EQ(runner->Tag(), "Untagged");
    EXPECT_TRUE(world->ActiveSelf());
    EXPECT_FALSE(runner->ActiveSelf());
    ExpectNear(world->LocalPosition(), Vec3(1, 2, 3));
    ExpectNear(world->LocalEuler(), Vec3(0, 90, 0));
    ExpectNear(world->LocalScale(), Vec3(2, 2, 2));
    // The runner sits under a parent scaled by 2 but gives no transform, so its own local scale
    // must stay 1: local values don't take in the parent's.
    ExpectNear(runner->LocalScale(), Vec3(1, 1, 1));
    EXPECT_EQ(runner->Parent(), world);
    EXPECT_EQ(twin->Parent(), nullptr);

    // Components keep the order of the file, probe first and marker second, which the index
    // lookups below rely on. The assertion stops the test before a missing entry is read.
    ASSERT_EQ(runner->Components().size(), 2u);
    auto* probe = dynamic_cast<Probe*>(runner->Components()[0].get());
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->Enabled());
    EXPECT_FALSE(runner->Components()[1]->Enabled());
    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->count, 7);
    EXPECT_FLOAT_EQ(probe->speed, 2.5f);
    EXPECT_EQ(probe->label, "hi");
    ExpectNear(probe->offset, Vec3(1, 0, -1));
    // The file gives three numbers for the tint; the fourth component must be filled in as 1.
    EXPECT_EQ(probe->tint, (Rgba{1, 0, 0, 1}));
    // Enumerations are written as numbers in the file, and 2 is the number registered for Right.
    // Names are refused, as one of the bad cases shows.
    EXPECT_EQ(probe->lane, Lane::Right);
    EXPECT_EQ(probe->steps, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(probe->stage.coins, 3);
    EXPECT_EQ(probe->stage.gates, (std::vector<int>{1, 2}));
    ASSERT_EQ(probe->stages.size(), 2u);
    EXPECT_EQ(probe->stages[0].coins, 1);
    EXPECT_FLOAT_EQ(probe->stages[1].length, 4.5f);
    EXPECT_EQ(probe->stages[1].gates, (std::vector<int>{7}));
    EXPECT_EQ(probe->prefab, (AssetRef{"templates/Gate.template"}));

    // References: an object; the first component the field accepts (the twin's probe, not its
    // marker); a component by a base type name (the special marker is a marker); any component.
    EXPECT_EQ(probe->target.Get(), world);
    EXPECT_EQ(probe->partner.Get(), twin->Components()[1].get());
    EXPECT_EQ(probe->marker.Get(), twin->Components()[0].get());
    EXPECT_EQ(probe->any.Get(), twin->Components()[0].get());
    // The null entry keeps its place in the list as an unset reference. Dropping it would leave
    // two entries and shift those after it.
    ASSERT_EQ(probe->targets.size(), 3u);
    EXPECT_EQ(probe->targets[0].Get(), world);
    EXPECT_EQ(probe->targets[1].Get(), tree.objects[4].get());  // gate1.post
    EXPECT_FALSE(probe->targets[2].IsSet());
}

TEST_F(SceneLoaderTest, PlacedTemplatesAreNamespacedAndOverridden) {
    const ObjectTree tree = Loader(GoodFiles()).LoadScene("scenes/Good.scene");
    SceneObject* world = tree.objects[0].get();
    SceneObject* runner = tree.objects[1].get();
    SceneObject* gate1 = tree.objects[3].get();
    SceneObject* post1 = tree.objects[4].get();
    SceneObject* lamp1 = tree.objects[5].get();
    SceneObject* bulb1 = tree.objects[6].get();
    SceneObject* gate2 = tree.objects[7].get();
    SceneObject* post2 = tree.objects[8].get();
    SceneObject* lamp2 = tree.objects[9].get();
    SceneObject* bulb2 = tree.objects[10].get();
    SceneObject* hat = tree.objects[11].get();

    // The placement's attributes go to the template's root; the rest of the template stays.
    EXPECT_EQ(gate1->Parent(), world);
    // The placement of gate1 gives a name but no tag, so the name changes to "FirstGate" while the
    // template's own tag remains.
    EXPECT_EQ(gate1->Tag(), "Gate");
    ExpectNear(gate1->LocalPosition(), Vec3(0, 0, 10));
    EXPECT_EQ(gate2->Parent(), nullptr);
    EXPECT_EQ(post1->Parent(), gate1);
    // Only the template's root takes the placement's position: the gate moves to (0, 0, 10) and
    // the post keeps its own (0, 1, 0) relative to it.
    ExpectNear(post1->LocalPosition(), Vec3(0, 1, 0));
    EXPECT_EQ(lamp1->Parent(), post1);
    EXPECT_EQ(bulb1->Parent(), lamp1);
    EXPECT_EQ(post2->Parent(), gate2);

    // References inside a template point into the same copy.
    EXPECT_EQ(gate1->GetComponent<Probe>()->target.Get(), post1);
    // Both copies come from one text with the ref "post", so sharing or mixing up the copies would
    // show as gate2 pointing at the post of gate1.
    EXPECT_EQ(gate2->GetComponent<Probe>()->target.Get(), post2);
    EXPECT_EQ(bulb1->GetComponent<Probe>()->target.Get(), lamp1);
    EXPECT_EQ(bulb2->GetComponent<Probe>()->target.Get(), lamp2);

    // Overrides: the scene's beat the template's own, which beat the inner template's; a
    // reference in an override names the placing file's ids; a copy without overrides keeps
    // the template's values.
    EXPECT_EQ(post1->GetComponent<Marker>()->value, 42);
    EXPECT_EQ(bulb1->GetComponent<Marker>()->value, 77);
    // The scene overrides only "partner" on this probe. The count of 1 from the template must
    // survive, which shows that an override merges field by field and does not replace the
    // component.
    EXPECT_EQ(gate1->GetComponent<Probe>()->count, 1);
    EXPECT_EQ(gate1->GetComponent<Probe>()->partner.Get(), runner->GetComponent<Probe>());
    EXPECT_EQ(post2->GetComponent<Marker>()->value, 5);
    EXPECT_EQ(bulb2->GetComponent<Marker>()->value, 9);
    // The partner was set through gate1's override alone, so the second gate must not have picked
    // it up.
    EXPECT_FALSE(gate2->GetComponent<Probe>()->partner.IsSet());

    // Scene objects reach into placed templates by namespaced ids ("gate1.lamp.bulb").
    EXPECT_EQ(hat->Parent(), bulb1);
    // The id of a placement stands for the root of what it placed, so "gate2.lamp" is the lamp
    // object itself and needs no further "base".
    EXPECT_EQ(hat->GetComponent<Probe>()->target.Get(), lamp2);
    EXPECT_EQ(hat->GetComponent<Probe>()->marker.Get(), bulb1->GetComponent<Marker>());
}

TEST_F(SceneLoaderTest, TemplateLoadsAloneWithOneRoot) {
    const ObjectTree tree = Loader(GoodFiles()).LoadTemplate(AssetRef{"templates/Gate.template"});
    ASSERT_EQ(tree.Roots().size(), 1u);
    // The gate and its post, then the lamp and its bulb from the nested template, in that order.
    // The last one holds 9 because the gate's override of the lamp applies even when no scene is
    // involved.
    ASSERT_EQ(tree.objects.size(), 4u);
    SceneObject* root = tree.Roots()[0];
    EXPECT_EQ(root->Name(), "Gate");
    EXPECT_EQ(root->GetComponent<Probe>()->target.Get(), tree.objects[1].get());
    EXPECT_EQ(tree.objects[3]->GetComponent<Marker>()->value, 9);
}

TEST_F(SceneLoaderTest, TemplateWhoseRootIsAPlacementSharesThatRoot) {
    auto files = GoodFiles();
    // A variant of the gate: its root is a placed gate, with one more object on the gate's post.
    files["templates/BigGate.template"] = R"({"objects": [
      {"id": "base", "template": "templates/Gate.template", "name": "BigGate",
       "overrides": {"post/SceneTestMarker": {"value": 6}}},
      {"id": "flag", "parent": "base.post",
       "components": [{"type": "SceneTestProbe", "fields": {"target": {"ref": "base"}}}]}]})";
    // Here "big" and "big.base" stand for one object, since the root of BigGate is itself a
    // placement. Longer ids such as "big.base.post" still go through both levels.
    files["scenes/Big.scene"] = R"({"objects": [
      {"id": "big", "template": "templates/BigGate.template", "tag": "Big"},
      {"id": "pointer", "components": [{"type": "SceneTestProbe", "fields": {
         "targets": [{"ref": "big"}, {"ref": "big.base.post"}, {"ref": "big.flag"}]}}]}]})";
    const ObjectTree tree = Loader(files).LoadScene("scenes/Big.scene");
    // Four objects from the gate, then the flag and the pointer. A root made separately for the
    // outer template would make it seven.
    ASSERT_EQ(tree.objects.size(), 6u);
    SceneObject* root = tree.objects[0].get();
    SceneObject* post = tree.objects[1].get();
    SceneObject* flag = tree.objects[4].get();
    // Name and tag reach the same root from different files: "BigGate" from the template that
    // places the gate, and "Big" from the scene that places that template.
    EXPECT_EQ(root->Name(), "BigGate");
    EXPECT_EQ(root->Tag(), "Big");
    EXPECT_EQ(post->GetComponent<Marker>()->value, 6);
    EXPECT_EQ(flag->Parent(), post);
    EXPECT_EQ(flag->GetComponent<Probe>()->target.Get(), root);
    const auto& targets = tree.objects[5]->GetComponent<Probe>()->targets;
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[0].Get(), root);
    EXPECT_EQ(targets[1].Get(), post);
    EXPECT_EQ(targets[2].Get(), flag);
}

// ---- bad files ------------------------------------------------------------------------------

struct BadCase {
    // Used as the trace text, so a failure in the long table says which case it belongs to.
    std::string name;
    std::string scene;                  // the text of scenes/Bad.scene
    std::vector<std::string> expected;  // each must appear in the first problem
};

// Wraps a comma-separated run of objects in the top-level form. An empty string gives {"objects":
// []}, which is well formed but leaves a template without the root it needs.
std::string Objects(const std::string& objects) {
    return "{\"objects\": [" + objects + "]}";
}

// Puts the given fields on a probe of object a and adds an object m that has only a marker. The
// second object gives the reference cases something that exists but does not fit a probe field, so
// that error can be told apart from an unknown id.
std::string Probed(const std::string& fields) {
    return Objects(R"({"id": "a", "components": [{"type": "SceneTestProbe", "fields": )" + fields +
                   "}]}, " + R"({"id": "m", "components": [{"type": "SceneTestMarker"}]})");
}

// Adds templates that are each wrong in one way, so a case can reach an error inside a template by
// placing it. They lie unused in the other cases and must not disturb them.
std::map<std::string, std::string> BadFiles() {
    auto files = GoodFiles();
    files["templates/TwoRoots.template"] = Objects(R"({"id": "a"}, {"id": "b"})");
    files["templates/Empty.template"] = Objects("");
    // A places B and B places A. Starting from A, the loop closes at the object "back" in B, so
    // that is the file and object the expected message names, with the chain A, B, A at its end.
    files["templates/A.template"] = Objects(
        R"({"id": "top"}, {"id": "b", "template": "templates/B.template", "parent": "top"})");
    files["templates/B.template"] = Objects(
        R"({"id": "mid"}, {"id": "back", "template": "templates/A.template", "parent": "mid"})");
    files["templates/BadField.template"] = Objects(
        R"({"id": "body", "name": "Body", "components": [{"type": "SceneTestProbe", "fields": {"count": "x"}}]})");
    // Refers to "world", an id that one case defines in the scene before placing this template.
    // The reference must still fail, because a template sees only its own ids.
    files["templates/Outward.template"] = Objects(
        R"({"id": "o", "components": [{"type": "SceneTestProbe", "fields": {"target": {"ref": "world"}}}]})");
    return files;
}

// Each case is the text of a scene and the parts its first message must contain, in most cases
// with the file, object and field. The limits on places and sizes in the world are checked on
// products: a scale of 10000 on the parent and a position of 100000 on the child are each allowed,
// but give 1e+09. Likewise 10000 times -10000 gives a scale of -1e+08.
std::vector<BadCase> BadCases() {
    const std::string file = "scenes/Bad.scene: ";
    // The start shared by errors in a field of the probe made by Probed. The object has no name in
    // the file, so its id is shown in the place of one.
    const std::string probeA = file + "object 'a' (id a): component 'SceneTestProbe': ";
    // Brackets nested a hundred thousand deep must end in an ordinary message and not in an
    // exhausted stack.
    std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Columns in these messages count from 1. In the duplicate key case the text before the second
    // "id" is 25 characters long, so the key is reported at 26. In the NUL case {"objects": []}
    // takes 15 characters, so the NUL is at 16, and the text after it must not be silently
    // ignored.
    return {
        {"unknown object key",
         Objects(R"({"id": "a", "name": "A", "colour": 1})"),
         {file + "object 'A' (id a): unknown key 'colour'"}},
        {"unknown component type",
         Objects(R"({"id": "a", "components": [{"type": "Nope"}]})"),
         {file + "object 'a' (id a): unknown component type 'Nope'"}},
        {"record as component",
         Objects(R"({"id": "a", "components": [{"type": "SceneTestStage"}]})"),
         {file + "object 'a' (id a): 'SceneTestStage' is not a component type"}},
        {"unknown component key",
         Objects(R"({"id": "a", "components": [{"type": "SceneTestMarker", "field": {}}]})"),
         {file + "object 'a' (id a): component 'SceneTestMarker': unknown key 'field'"}},
        {"enabled not bool",
         Objects(R"({"id": "a", "components": [{"type": "SceneTestMarker", "enabled": 0}]})"),
         {"component 'SceneTestMarker': \"enabled\" must be true or false, got an integer"}},
        {"components not a list",
         Objects(R"({"id": "a", "components": {}})"),
         {file + "object 'a' (id a): \"components\" must be a list, got an object"}},
        {"unknown field",
         Probed(R"({"sped": 1})"),
         {probeA + "field 'sped': 'SceneTestProbe' has no such field (it has: flag, count"}},
        {"bool field",
         Probed(R"({"flag": 1})"),
         {probeA + "field 'flag': expected true or false, got an integer"}},
        {"int field given a float",
         Probed(R"({"count": 1.5})"),
         {probeA + "field 'count': expected an integer, got a number"}},
        {"int out of range", Probed(R"({"count": 99999999999})"), {probeA + "field 'count': "}},
        // Above the signed 64-bit range the parser holds it unsigned: read signed, -1.
        {"unsigned 64-bit int",
         Probed(R"({"count": 18446744073709551615})"),
         {probeA + "field 'count': integer out of range"}},
        {"int above the signed 64-bit range",
         Probed(R"({"count": 9223372036854775808})"),
         {probeA + "field 'count': integer out of range"}},
        {"float field",
         Probed(R"({"speed": "fast"})"),
         {probeA + "field 'speed': expected a number, got a string"}},
        {"huge float field",
         Probed(R"({"speed": 1e300})"),
         {probeA + "field 'speed': number out of range"}},
        {"string field",
         Probed(R"({"label": 3})"),
         {probeA + "field 'label': expected a string, got an integer"}},
        {"vec3 field",
         Probed(R"({"offset": [1, 2]})"),
         {probeA + "field 'offset': expected a list of 3 numbers, got a list"}},
        {"colour field",
         Probed(R"({"tint": [1, 2]})"),
         {probeA + "field 'tint': expected a colour"}},
        {"unknown enum number",
         Probed(R"({"lane": 7})"),
         {probeA + "field 'lane': unknown SceneTestLane number 7"}},
        {"enum by name",
         Probed(R"({"lane": "Left"})"),
         {probeA + "field 'lane': expected an enumeration number, got a string"}},
        {"list element",
         Probed(R"({"steps": [1, "x"]})"),
         {probeA + "field 'steps': element 1: expected a number, got a string"}},
        {"record field",
         Probed(R"({"stage": {"coins": "many"}})"),
         {probeA + "field 'stage': coins: expected an integer, got a string"}},
        {"unknown record field",
         Probed(R"({"stage": {"cions": 1}})"),
         {probeA + "field 'stage': SceneTestStage has no field 'cions'"}},
        {"record in a list",
         Probed(R"({"stages": [{}, {"gates": [1, true]}]})"),
         {probeA + "field 'stages': element 1: gates: element 1: expected an integer"}},
        {"missing reference",
         Probed(R"({"target": {"ref": "ghost"}})"),
         {probeA + "field 'target': reference to unknown id 'ghost'"}},
        {"missing reference in a list",
         Probed(R"({"targets": [{"ref": "a"}, {"ref": "ghost"}]})"),
         {probeA + "field 'targets': element 1: reference to unknown id 'ghost'"}},
        {"missing reference in a list set by the override of a second placement",
         Objects(
             R"({"id": "g1", "template": "templates/Gate.template"}, )"
             R"({"id": "g2", "template": "templates/Gate.template", "overrides": {"root/SceneTestProbe": {"targets": [{"ref": "g1"}, null, {"ref": "ghost"}]}}})"),
         {file + "object 'g2' (id g2): override 'root/SceneTestProbe': field 'targets': element 2: "
                 "reference to unknown id 'ghost'"}},
        {"reference to an object without a fitting component",
         Probed(R"({"partner": {"ref": "m"}})"),
         {probeA + "field 'partner': object 'm' (id m) has no component that fits this field (a "
                   "SceneTestProbe)"}},
        {"reference to a missing component",
         Probed(R"({"marker": {"ref": "a/SceneTestMarker"}})"),
         {probeA + "field 'marker': object 'a' (id a) has no component 'SceneTestMarker'"}},
        {"component of the wrong type",
         Probed(R"({"partner": {"ref": "m/SceneTestMarker"}})"),
         {probeA +
          "field 'partner': component 'SceneTestMarker' of object 'm' (id m) does not fit"}},
        {"component reference into an object field",
         Probed(R"({"target": {"ref": "a/SceneTestProbe"}})"),
         {probeA + "field 'target': this field takes an object"}},
        {"reference of an unknown type",
         Probed(R"({"marker": {"ref": "a/Nope"}})"),
         {probeA + "field 'marker': unknown component type 'Nope' in reference 'a/Nope'"}},
        {"reference not an object",
         Probed(R"({"target": "a"})"),
         {probeA + "field 'target': expected a {\"ref\": ...} reference, got a string"}},
        {"reference with two slashes",
         Probed(R"({"marker": {"ref": "a/b/c"}})"),
         {probeA + "field 'marker': reference 'a/b/c' must be \"id\" or \"id/ComponentType\""}},
        {"reference with an extra key",
         Probed(R"({"target": {"ref": "a", "to": 1}})"),
         {probeA + "field 'target': unexpected key 'to' in a reference"}},
        {"reference not a string",
         Probed(R"({"target": {"ref": 4}})"),
         {probeA +
          "field 'target': \"ref\" must be \"id\" or \"id/ComponentType\", got an integer"}},
        {"missing asset",
         Probed(R"({"prefab": {"asset": "templates/Nope.template"}})"),
         {probeA + "field 'prefab': asset 'templates/Nope.template': file not found"}},
        {"asset outside the folder",
         Probed(R"({"prefab": {"asset": "../x.template"}})"),
         {probeA + "field 'prefab': asset '../x.template': path contains '..'"}},
        {"asset that is no template",
         Probed(R"({"prefab": {"asset": "templates/TwoRoots.template"}})"),
         {probeA +
          "field 'prefab': asset 'templates/TwoRoots.template' does not load as a template: "
          "templates/TwoRoots.template: a template has exactly one root object"}},
        {"asset path not a string",
         Probed(R"({"prefab": {"asset": 3}})"),
         {probeA + "field 'prefab': \"asset\" must be a path, got an integer"}},
        {"duplicate id",
         Objects(R"({"id": "a"}, {"id": "b"}, {"id": "a", "name": "Again"})"),
         {file + "object 'Again' (id a): duplicate id 'a' (first used by object #1)"}},
        {"parent defined later",
         Objects(R"({"id": "a", "parent": "b"}, {"id": "b"})"),
         {file + "object 'a' (id a): parent 'b' is not an id defined earlier in the file"}},
        {"parent is itself",
         Objects(R"({"id": "a", "parent": "a"})"),
         {file + "object 'a' (id a): parent 'a' is not an id defined earlier"}},
        {"missing id",
         Objects(R"({"id": "a"}, {"name": "Nameless"})"),
         {file + "object 'Nameless' (#2): missing \"id\""}},
        {"id not a string",
         Objects(R"({"id": 5})"),
         {file + "object #1: \"id\" must be a string, got an integer"}},
        {"id with a dot",
         Objects(R"({"id": "a.b"})"),
         {file + "object 'a.b' (id a.b): id 'a.b' must not contain '.' or '/'"}},
        {"object not an object",
         Objects("3"),
         {file + "object #1: expected an object, got an integer"}},
        {"name not a string",
         Objects(R"({"id": "a", "name": ["A"]})"),
         {file + "object 'a' (id a): \"name\" must be a string, got a list"}},
        {"active not a bool",
         Objects(R"({"id": "a", "active": "yes"})"),
         {file + "object 'a' (id a): \"active\" must be true or false, got a string"}},
        {"bad position",
         Objects(R"({"id": "a", "transform": {"position": [1, "x", 3]}})"),
         {file +
          "object 'a' (id a): transform: position: expected a list of 3 numbers, got a string at "
          "element 1"}},
        {"unknown transform key",
         Objects(R"({"id": "a", "transform": {"rot": [0, 0, 0]}})"),
         {file + "object 'a' (id a): transform: unknown key 'rot'"}},
        {"huge position",
         Objects(R"({"id": "a", "transform": {"scale": [1e300, 1, 1]}})"),
         {file + "object 'a' (id a): transform: scale: number out of range at element 0"}},
        {"position far beyond any level",
         Objects(R"({"id": "a", "transform": {"position": [-3e38, 0, 0]}})"),
         {file + "object 'a' (id a): transform: position[0]: must lie within -100000 to 100000, "
                 "got -3e+38"}},
        // Each transform within its limits, the product of the nesting not.
        {"world position beyond any level after scaled parents",
         Objects(R"({"id": "a", "transform": {"scale": [10000, 1, 1]}},
                    {"id": "b", "parent": "a", "transform": {"position": [100000, 0, 0]}})"),
         {file + "object 'b': transform: its place in the world (after its parents) is 1e+09 on x, "
                 "beyond -100000 to 100000"}},
        {"world scale beyond any piece after scaled parents",
         Objects(R"({"id": "a", "transform": {"scale": [1, 1, 10000]}},
                    {"id": "b", "parent": "a", "transform": {"scale": [1, 1, -10000]}})"),
         {file + "object 'b': transform: its scale in the world (after its parents) is -1e+08 on "
                 "z"}},
        {"scale far beyond any piece",
         Objects(R"({"id": "a", "transform": {"scale": [1, 20000, 1]}})"),
         {file + "object 'a' (id a): transform: scale[1]: must lie within -10000 to 10000, got "
                 "20000"}},
        {"malformed JSON",
         "{\"objects\": [\n  {\"id\": \"a\",}\n]}",
         {file + "malformed JSON at line 2, column"}},
        {"number too large for JSON",
         Objects(R"({"id": "a", "transform": {"scale": [1e999, 1, 1]}})"),
         {file + "malformed JSON at line 1, column", "1e999"}},
        {"duplicate JSON key",
         Objects(R"({"id": "a", "id": "b"})"),
         {file + "malformed JSON at line 1, column 26: duplicate key 'id'"}},
        {"deep nesting", Probed("{\"steps\": " + deep + "}"), {file + "malformed JSON at line 1"}},
        {"empty file", "", {file + "malformed JSON at line 1, column 1"}},
        {"not JSON", "\x01\xff garbage", {file + "malformed JSON at line 1"}},
        // The JSON parser ends the text at a NUL byte: what follows must not be dropped.
        {"bytes after a NUL",
         Objects("") + std::string("\0", 1) + "{\"objects\": 7}",
         {file + "malformed JSON at line 1, column 16: a NUL byte"}},
        {"top level a list",
         "[1, 2]",
         {file + "expected an object {\"objects\": [...]}, got a list"}},
        {"missing objects", "{}", {file + "missing \"objects\""}},
        {"objects not a list", "{\"objects\": 1}", {file + "\"objects\" must be a list"}},
        {"unknown top-level key",
         R"({"objects": [], "camera": 1})",
         {file + "unknown top-level key 'camera'"}},
        {"missing template",
         Objects(R"({"id": "g", "template": "templates/Nope.template"})"),
         {file + "object 'g' (id g): template 'templates/Nope.template': file not found"}},
        {"absolute template path",
         Objects(R"({"id": "g", "template": "/etc/hosts"})"),
         {file + "object 'g' (id g): template '/etc/hosts': path is absolute"}},
        {"template path leaving the folder",
         Objects(R"({"id": "g", "template": "templates/../../x.template"})"),
         {file + "object 'g' (id g): template 'templates/../../x.template': path contains '..'"}},
        {"template path not a string",
         Objects(R"({"id": "g", "template": 1})"),
         {file + "object 'g' (id g): \"template\" must be a path, got an integer"}},
        {"components on a placement",
         Objects(R"({"id": "g", "template": "templates/Gate.template", "components": []})"),
         {file + "object 'g' (id g): unknown key 'components' (a template placement changes"}},
        {"template with two roots",
         Objects(R"({"id": "g", "template": "templates/TwoRoots.template"})"),
         {"templates/TwoRoots.template: a template has exactly one root object (without "
          "\"parent\"), found 2: a, b"}},
        {"empty template",
         Objects(R"({"id": "g", "template": "templates/Empty.template"})"),
         {"templates/Empty.template: a template has exactly one root object", "found 0"}},
        {"template including itself",
         Objects(R"({"id": "g", "template": "templates/A.template"})"),
         {"templates/B.template: object 'back' (id back): template 'templates/A.template' includes "
          "itself: templates/A.template -> templates/B.template -> templates/A.template"}},
        {"error inside a template",
         Objects(R"({"id": "g", "template": "templates/BadField.template"})"),
         {"templates/BadField.template: object 'Body' (id body): component 'SceneTestProbe': field "
          "'count': expected an integer, got a string"}},
        {"template reference to the scene's ids",
         Objects(R"({"id": "world"}, {"id": "g", "template": "templates/Outward.template"})"),
         {"templates/Outward.template: object 'o' (id o): component 'SceneTestProbe': field "
          "'target': reference to unknown id 'world'"}},
        {"override of the wrong type",
         Objects(
             R"({"id": "g", "template": "templates/Gate.template", "overrides": {"post/SceneTestMarker": {"value": "x"}}})"),
         {file +
          "object 'g' (id g): override 'post/SceneTestMarker': field 'value': expected an integer, "
          "got a string"}},
        {"override of an unknown field",
         Objects(
             R"({"id": "g", "template": "templates/Gate.template", "overrides": {"post/SceneTestMarker": {"valeu": 1}}})"),
         {file + "object 'g' (id g): override 'post/SceneTestMarker': field 'valeu': "
                 "'SceneTestMarker' has no such field"}},
        {"override of an unknown object",
         Objects(
             R"({"id": "g", "template": "templates/Gate.template", "overrides": {"nope/SceneTestMarker": {}}})"),
         {file +
          "object 'g' (id g): override 'nope/SceneTestMarker': template 'templates/Gate.template' "
          "has no object with id 'nope'"}},
        {"override of a missing component",
         Objects(
             R"({"id": "g", "template": "templates/Gate.template", "overrides": {"post/SceneTestProbe": {}}})"),
         {file +
          "object 'g' (id g): override 'post/SceneTestProbe': object 'Post' (id post) has no "
          "component 'SceneTestProbe'"}},
        {"override key without a type",
         Objects(
             R"({"id": "g", "template": "templates/Gate.template", "overrides": {"post": {}}})"),
         {file + "object 'g' (id g): override 'post': expected \"innerId/ComponentType\""}},
        {"override reference names the placing file's ids",
         Objects(
             R"({"id": "g", "template": "templates/Gate.template", "overrides": {"root/SceneTestProbe": {"target": {"ref": "post"}}}})"),
         {file +
          "object 'g' (id g): override 'root/SceneTestProbe': field 'target': reference to unknown "
          "id 'post'"}},
    };
}

TEST_F(SceneLoaderTest, BadInputNamesFileObjectAndFieldAndYieldsNoTree) {
    for (const BadCase& c : BadCases()) {
        SCOPED_TRACE(c.name);
        // Built anew for each case and then given the bad scene, so nothing carries over from one
        // case to the next.
        auto files = BadFiles();
        files["scenes/Bad.scene"] = c.scene;
        const SceneLoader loader = Loader(files);
        try {
            const ObjectTree tree = loader.LoadScene("scenes/Bad.scene");
            ADD_FAILURE() << "loaded " << tree.objects.size() << " objects";
            // Skips the check after the try block, as this case has already been marked as failed.
            continue;
        } catch (const SceneError& e) {
            const std::string what = e.what();
            for (const std::string& part : c.expected)
                EXPECT_THAT(what, HasSubstr(part));
            // Messages must fit on one line, even where the scene itself spans several lines, as
            // the malformed one does.
            EXPECT_EQ(what.find('\n'), std::string::npos) << what;
            // The assertion has to come first, because front() on an empty vector is undefined.
            ASSERT_FALSE(e.Problems().empty());
            EXPECT_EQ(e.Problems().front(), what);
            // Loading and validating must find the same problems in the same order: LoadScene
            // throws them as one exception, and Validate returns them as a list.
            EXPECT_EQ(loader.Validate("scenes/Bad.scene"), e.Problems());
        }
        // The loader is still alive here, so a probe counted now would be held by it or leaked by
        // the failed load. Objects built before the error was found must already be gone.
        EXPECT_EQ(Probe::live, 0) << "the failed tree was not discarded";
    }
}

TEST_F(SceneLoaderTest, ValidateReportsEveryProblemInFileOrder) {
    auto files = GoodFiles();
    // Found in three different passes (reference, field value, object keys), reported in the
    // order of the objects they belong to.
    files["scenes/Bad.scene"] = Objects(R"(
      {"id": "a", "components": [{"type": "SceneTestProbe", "fields": {"target": {"ref": "x"}}}]},
      {"id": "b", "components": [{"type": "SceneTestProbe", "fields": {"count": "two"}}]},
      {"id": "c", "speed": 3},
      {"id": "d", "template": "templates/Gate.template"},
      {"id": "e", "template": "templates/Gate.template"})");
    // The two gate placements at the end are correct and must add no problems of their own, even
    // though the file has errors before them.
    const auto problems = Loader(files).Validate("scenes/Bad.scene");
    // Stops before the fixed indices below are used on a shorter list, and prints the list when
    // the number is wrong.
    ASSERT_EQ(problems.size(), 3u) << ::testing::PrintToString(problems);
    EXPECT_THAT(problems[0], HasSubstr("(id a): component 'SceneTestProbe': field 'target'"));
    EXPECT_THAT(problems[1], HasSubstr("(id b): component 'SceneTestProbe': field 'count'"));
    EXPECT_THAT(problems[2], HasSubstr("(id c): unknown key 'speed'"));
    EXPECT_TRUE(Loader(GoodFiles()).Validate("scenes/Good.scene").empty());
}

TEST_F(SceneLoaderTest, MissingFilesAndEmptyTemplateReference) {
    const SceneLoader loader = Loader(GoodFiles());
    try {
        loader.LoadScene("scenes/Nope.scene");
        ADD_FAILURE() << "no error";
    } catch (const SceneError& e) {
        EXPECT_STREQ(e.what(), "scenes/Nope.scene: file not found");
    }
    // An empty reference is refused with the same exception type as a missing file, so a caller
    // needs just one handler.
    EXPECT_THROW(loader.LoadTemplate(AssetRef{}), SceneError);
    EXPECT_THROW(loader.LoadTemplate(AssetRef{"templates/Nope.template"}), SceneError);
    // Validate puts a refused path into its list and does not throw, so the caller gets an answer
    // in the same form as for errors within a file.
    EXPECT_THAT(loader.Validate("/etc/passwd"),
                ::testing::ElementsAre("/etc/passwd: path is absolute"));
}

TEST_F(SceneLoaderTest, InstalledLoaderServesTheRuntime) {
    auto files = GoodFiles();
    files["scenes/Broken.scene"] = Objects(R"({"id": "x", "components": [{"type": "Nope"}]})");
    Runtime runtime;
    {
        // The runtime keeps its own copy; the loader may go.
        const SceneLoader loader = Loader(files);
        loader.Install(runtime);
    }
    // LoadSceneNow takes an index into this list: 0 is the good scene and 1 the broken one.
    runtime.SetBuildList({"scenes/Good.scene", "scenes/Broken.scene"});
    runtime.LoadSceneNow(0);
    SceneObject* world = runtime.FindByName("World");
    ASSERT_NE(world, nullptr);
    EXPECT_NE(runtime.FindByName("FirstGate"), nullptr);

    // Spawns the lamp into the running scene, outside any placement, so its value overrides from
    // the gate play no part.
    SceneObject* copy = runtime.Instantiate(AssetRef{"templates/Lamp.template"});
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), "Lamp");
    // The first child is the bulb, whose probe refers to "base". In the spawned copy that has to
    // be the copy's root and not some shared original.
    EXPECT_EQ(copy->FirstChild()->GetComponent<Probe>()->target.Get(), copy);

    EXPECT_THROW(runtime.LoadSceneNow(1), SceneError);
    // The same pointer as before shows that the failed load left the running scene in place. The
    // new scene must be read completely before the old one is given up.
    EXPECT_EQ(runtime.FindByName("World"), world);
}

TEST_F(SceneLoaderTest, TemplatesMultiplyingOrNestingPastTheLimitsAreRefused) {
    // Seven levels of ten placements each would be ten million objects.
    std::map<std::string, std::string> files;
    // T0 to T6 each hold a root and ten placements of the next level, and T7 is a single leaf.
    // That gives 10 to the power of 7 leaves from eight short files, so the limit has to act while
    // the templates expand, not after the whole tree is built.
    for (int level = 0; level < 7; ++level) {
        std::string objects = R"({"id": "root"})";
        for (int i = 0; i < 10; ++i) {
            objects += R"(, {"id": "c)" + std::to_string(i) +
                       R"(", "parent": "root", "template": "templates/T)" +
                       std::to_string(level + 1) + R"(.template"})";
        }
        files["templates/T" + std::to_string(level) + ".template"] = Objects(objects);
    }
    files["templates/T7.template"] = Objects(R"({"id": "leaf"})");
    files["scenes/Big.scene"] = Objects(R"({"id": "all", "template": "templates/T0.template"})");
    const auto problems = Loader(files).Validate("scenes/Big.scene");
    ASSERT_FALSE(problems.empty());
    // The limit is on the number of objects, so it must be reported although no template includes
    // itself and no chain is long.
    EXPECT_THAT(problems.front(), HasSubstr("more than 100000 objects"));

    // A chain of distinct templates, each placing the next.
    std::map<std::string, std::string> chain;
    // C0 to C39 each place the next and C40 ends the chain, which makes 41 templates, beyond the
    // 32 levels allowed. Every name is different, so the check for a template including itself
    // can't be what stops it, and with two objects per level the object limit is far away.
    for (int level = 0; level < 40; ++level) {
        chain["templates/C" + std::to_string(level) + ".template"] =
            Objects(R"({"id": "r"}, {"id": "next", "parent": "r", "template": "templates/C)" +
                    std::to_string(level + 1) + R"(.template"})");
    }
    chain["templates/C40.template"] = Objects(R"({"id": "end"})");
    chain["scenes/Deep.scene"] = Objects(R"({"id": "top", "template": "templates/C0.template"})");
    const auto deep = Loader(chain).Validate("scenes/Deep.scene");
    ASSERT_FALSE(deep.empty());
    EXPECT_THAT(deep.front(), HasSubstr("templates nested deeper than 32 levels"));
}

TEST_F(SceneLoaderTest, GarbledScenesNeverCrash) {
    const std::string good = kGoodScene;
    // Characters with a meaning in JSON: punctuation, digits, and the letters of null, true and
    // false. Edits made of these often leave text that is still nearly right, which gets further
    // into the loader than random bytes would.
    const std::string pieces = "{}[]\",:0123456789.-eE/ \\tnulfasre";
    // The seed is fixed, so a failing round can be repeated by running the test again.
    std::mt19937 random(12345);
    auto files = GoodFiles();
    for (int round = 0; round < 400; ++round) {
        std::string text = good;
        // One to four edits per round, each made on the result of the one before.
        const int edits = 1 + static_cast<int>(random() % 4);
        // Erasing or cutting can leave nothing, and the remainder by text.size() below would then
        // divide by zero, so an empty text ends the edits.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const size_t at = random() % text.size();
            switch (random() % 4) {
                case 0:
                    text.erase(at, 1 + random() % 20);
                    break;
                case 1:
                    // Copies up to 30 characters of the text to another place, which can produce
                    // repeated keys and ids or unbalanced brackets. substr makes a separate string
                    // first, so the insertion does not read from the text it is changing.
                    text.insert(at, text.substr(random() % text.size(), 1 + random() % 30));
                    break;
                case 2:
                    text[at] = pieces[random() % pieces.size()];
                    break;
                default:
                    // Cuts the text off at a random point, like a file that was only partly
                    // written.
                    text.resize(at);
                    break;
            }
        }
        // Only the scene is damaged. The templates it places stay good, although a damaged path
        // may no longer find them.
        files["scenes/Good.scene"] = text;
        const SceneLoader loader = Loader(files);
        const auto problems = loader.Validate("scenes/Good.scene");
        for (const auto& p : problems) {
            EXPECT_FALSE(p.empty());
            EXPECT_EQ(p.find('\n'), std::string::npos) << p;
        }
        // Some edits do no harm, for instance a changed digit, so a round need not fail. What must
        // hold is that the load throws exactly when Validate reported something, and with the same
        // problems.
        bool threw = false;
        try {
            loader.LoadScene("scenes/Good.scene");
        } catch (const SceneError& e) {
            threw = true;
            EXPECT_EQ(e.Problems(), problems);
        }
        // The garbled text is printed with a failure, so the case can be studied without replaying
        // the rounds.
        EXPECT_EQ(threw, !problems.empty()) << text;
    }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(SceneLoaderTest, InstalledLoaderSpawnsIndependentTemplateCopies) {
    {
        Runtime rt;
        // The loader is a temporary that is gone after this line, so the runtime must work from
        // what Install gave it.
        Loader(GoodFiles()).Install(rt);
        SceneObject* a = rt.Instantiate(AssetRef{"templates/Gate.template"});
        SceneObject* b = rt.Instantiate(AssetRef{"templates/Gate.template"});
        ASSERT_NE(a, b);
        // Both copies get the same checks, because the second may be made in another way than the
        // first, for example by copying what was already read.
        for (SceneObject* gate : {a, b}) {
            auto* probe = gate->GetComponent<Probe>();
            ASSERT_NE(probe, nullptr);
            EXPECT_EQ(probe->target.Get(), gate->Find("Post")) << "internal references stay inside";
            SceneObject* bulb = gate->Find("Post/Lamp/Bulb");
            ASSERT_NE(bulb, nullptr);
            // The gate's override of the lamp, 9 in place of 1, has to be present in spawned
            // copies too.
            EXPECT_EQ(bulb->GetComponent<Marker>()->value, 9);
            EXPECT_EQ(bulb->GetComponent<Probe>()->target.Get(), gate->Find("Post/Lamp"));
        }
        // Writes to one copy and reads the other: a component shared by the two would show 50 in
        // both.
        a->GetComponent<Probe>()->count = 50;
        EXPECT_EQ(b->GetComponent<Probe>()->count, 1);
        EXPECT_THROW(rt.Instantiate(AssetRef{"templates/Missing.template"}), SceneError);
    }
}

// A scene loaded again and again is cloned from the tree its third load built: every load must
// look as a fresh build does (objects in order, parents, poses to the bit, fields, enabled flags),
// with its references pointing into its own copy, and untouched by what the last copy went
// through while it ran.
TEST_F(SceneLoaderTest, ASceneLoadedAgainIsAFreshCopyOfItsBuild) {
    Runtime rt;
    Loader(GoodFiles()).Install(rt);
    rt.SetBuildList({"scenes/Good.scene"});
    // By name among all objects, inactive ones too (the runner is inactive).
    const auto named = [&](const std::string& name) -> SceneObject* {
        // Several objects may share a name, as the two gates' parts do, so the first in the
        // runtime's order is returned, and null if none matches.
        for (SceneObject* o : rt.AllObjects())
            if (o->Name() == name) return o;
        return nullptr;
    };
    // Writes each object as one line with its parent, tag, active state, pose and components.
    // Comparing two loads is then a comparison of two lists of strings, and a failure shows the
    // lines that differ.
    const auto describe = [&] {
        std::vector<std::string> lines;
        for (SceneObject* o : rt.AllObjects()) {
            std::string line = o->Name() + " < " + (o->Parent() ? o->Parent()->Name() : "-") + " " +
                               o->Tag() + (o->ActiveSelf() ? " on" : " off");
            const float pose[10] = {o->LocalPosition().x, o->LocalPosition().y,
                                    o->LocalPosition().z, o->LocalRotation().w,
                                    o->LocalRotation().x, o->LocalRotation().y,
                                    o->LocalRotation().z, o->LocalScale().x,
                                    o->LocalScale().y,    o->LocalScale().z};
            for (float f : pose) {
                // The bits of each float are written as an integer, so the comparison is exact: a
                // rounding in the last place shows, and so does -0 in place of 0, which == on
                // floats would let pass. memcpy is the defined way to read the bits of one type as
                // another.
                uint32_t bits = 0;
                std::memcpy(&bits, &f, sizeof bits);
                line += " " + std::to_string(bits);
            }
            for (const auto& c : o->Components()) {
                line += " | " + c->TypeName() + (c->Enabled() ? "" : " (off)");
                // Goes through the fields by reflection, so a field added to a registered test
                // type is compared without a change here.
                c->Type()->ForEachField([&](const FieldInfo& f) {
                    line += " " + f.name + "=" + f.codec->Show(FieldAddress(f, *c));
                });
            }
            lines.push_back(line);
        }
        return lines;
    };
    rt.LoadSceneNow(0);
    const std::vector<std::string> built = describe();
    // Guards against comparing two empty or shortened lists, which would be equal and prove
    // nothing. The good scene has twelve objects.
    ASSERT_GT(built.size(), 10u);
    // Loads 2 to 5 cover both sides of the change: the second comes before a built tree is kept,
    // the third makes it, and the fourth and fifth are cloned from it.
    for (int load = 2; load <= 5; ++load) {
        SCOPED_TRACE("load " + std::to_string(load));
        // What the running copy goes through must not reach the next one.
        named("Runner")->GetComponent<Probe>()->count = 100 + load;
        // Together these steps change a field, move an object inside a placed template and add an
        // object under the world. If a later load reused the running objects or handed out the
        // kept tree itself, one of the changes would appear in its description.
        named("Bulb")->SetLocalPosition(Vec3(9, 9, 9));
        rt.CreateObject("Extra", named("World"));
        rt.LoadSceneNow(0);
        EXPECT_EQ(describe(), built);
        // The load has replaced all objects, so they are looked up again; pointers from before it
        // would be stale.
        SceneObject* runner = named("Runner");
        SceneObject* twin = named("twin");
        ASSERT_NE(runner, nullptr);
        ASSERT_NE(twin, nullptr);
        const Probe* probe = runner->GetComponent<Probe>();
        // References are compared as pointers here, because a description by text need not tell an
        // object of this copy from one of the same name in another.
        EXPECT_EQ(probe->target.Get(), named("World"));
        EXPECT_EQ(probe->partner.Get(), twin->GetComponent<Probe>());
        // The twin has no plain Marker but a SpecialMarker, which GetComponent finds through the
        // base type.
        EXPECT_EQ(probe->marker.Get(), twin->GetComponent<Marker>());
        EXPECT_EQ(probe->targets[1].Get(), named("FirstGate")->Find("Post"));
    }
}

// Only the scenes used last are kept as built trees: going round more scenes than that, each
// load is still its own scene, whether it was cloned, built again or evicted in between.
TEST_F(SceneLoaderTest, GoingRoundMoreScenesThanAreKeptLoadsEachRight) {
    std::map<std::string, std::string> files;
    std::vector<std::string> build;
    for (int i = 0; i < 4; ++i) {
        const std::string path = "scenes/S" + std::to_string(i) + ".scene";
        // Scene i holds one object named M followed by i, with the value 10 + i: scene 2 has M2
        // with 12. Name and value together show whether a load mixed up two scenes.
        files[path] =
            Objects(R"({"id": "m", "name": "M)" + std::to_string(i) +
                    R"(", "components": [{"type": "SceneTestMarker", "fields": {"value": )" +
                    std::to_string(10 + i) + "}}]}");
        build.push_back(path);
    }
    Runtime rt;
    Loader(files).Install(rt);
    rt.SetBuildList(build);
    // The sequence alternates between two scenes, brings in a third and a fourth, comes back to
    // earlier ones after others have been used, and loads scene 0 twice in a row. Scenes are
    // therefore met both while they may still be kept and after they may have been dropped.
    const int order[] = {0, 1, 0, 1, 2, 0, 3, 1, 2, 3, 0, 0, 2};
    for (int i : order) {
        SCOPED_TRACE("scene " + std::to_string(i));
        rt.LoadSceneNow(i);
        const std::vector<SceneObject*> all = rt.AllObjects();
        // Exactly one object means that nothing of the scene loaded before was left behind.
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0]->Name(), "M" + std::to_string(i));
        ASSERT_NE(all[0]->GetComponent<Marker>(), nullptr);
        EXPECT_EQ(all[0]->GetComponent<Marker>()->value, 10 + i);
        all[0]->GetComponent<Marker>()->value = -1;  // must not reach the next load
    }
}

// A loader installed in a runtime sees edited files at the next scene load, in its scenes and
// in the templates it spawns, and reports an edit's problems as a fresh loader would.
TEST_F(SceneLoaderTest, EditedFilesAreSeenAtTheNextLoad) {
    namespace fs = std::filesystem;
    // This test needs real files, since the loader has to notice changed file stamps. The process
    // id keeps runs side by side apart.
    const fs::path root =
        fs::temp_directory_path() / ("maskrun-loader-edit-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left, so that the writes below
    // start from no files.
    fs::remove_all(root);
    auto write = [&](const std::string& path, const std::string& text) {
        const fs::path file = root / path;
        // Existence and time are taken before the write, which would change both. last_write_time
        // throws for a missing file, so it is asked only when the file is there.
        const bool existed = fs::exists(file);
        const auto before = existed ? fs::last_write_time(file) : fs::file_time_type{};
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        // Sets the time to two seconds after the old one. Changing the lamp's value from 1 to 2
        // keeps the length, and two quick writes could get the same time, so without this the edit
        // might go unseen. A new file keeps its natural time.
        if (existed) fs::last_write_time(file, before + std::chrono::seconds(2));
    };
    // The value is pasted in as JSON text, so the caller decides on its type: 1 gives a number,
    // while "bright" with its quotes gives a string that an integer field must refuse.
    auto lamp = [](const std::string& value) {
        return Objects(R"({"id": "base", "name": "Lamp"}, {"id": "bulb", "name": "Bulb",
            "parent": "base", "components": [{"type": "SceneTestMarker", "fields": {"value": )" +
                       value + "}}]}");
    };
    write("scenes/S.scene", Objects(R"({"id": "lamp", "template": "templates/Lamp.template"})"));
    write("templates/Lamp.template", lamp("1"));
    // The installed loader and the fresh one used for comparison share this folder object, so both
    // look at the same files.
    const auto assets = std::make_shared<AssetFolder>(root);
    {
        Runtime rt;
        SceneLoader(assets).Install(rt);
        rt.SetBuildList({"scenes/S.scene"});
        auto bulbValue = [&] { return rt.FindByName("Bulb")->GetComponent<Marker>()->value; };
        // Reads the value before destroying the copy, then removes it at once. A copy left in the
        // runtime would be a second "Bulb", which bulbValue could find in place of the scene's
        // own.
        auto spawnedValue = [&] {
            SceneObject* copy = rt.Instantiate(AssetRef{"templates/Lamp.template"});
            const int value = copy->FirstChild()->GetComponent<Marker>()->value;
            rt.DestroyNow(copy);
            return value;
        };
        rt.LoadSceneNow(0);
        EXPECT_EQ(bulbValue(), 1);
        EXPECT_EQ(spawnedValue(), 1);

        // The scene's file stays as it was and only the template changes, so checking the scene
        // file alone would not be enough to notice the edit.
        write("templates/Lamp.template", lamp("2"));
        rt.LoadSceneNow(0);
        EXPECT_EQ(bulbValue(), 2);
        // Spawning after the load must use the new text as well; both the placed and the spawned
        // bulb have to show 2.
        EXPECT_EQ(spawnedValue(), 2);

        write("templates/Lamp.template", lamp(R"("bright")"));
        // Declared outside the try block so that the problems outlive the exception and can be
        // compared below.
        std::vector<std::string> cached;
        try {
            rt.LoadSceneNow(0);
            ADD_FAILURE() << "the bad edit loaded";
        } catch (const SceneError& e) {
            cached = e.Problems();
        }
        // A loader with nothing read before gives the yardstick: what was kept from earlier loads
        // must not change the number, order or wording of the problems.
        EXPECT_EQ(cached, SceneLoader(assets).Validate("scenes/S.scene"));
        ASSERT_EQ(cached.size(), 1u);
        EXPECT_THAT(cached[0], HasSubstr("templates/Lamp.template: object 'Bulb' (id bulb): "
                                         "component 'SceneTestMarker': field 'value'"));
    }
    fs::remove_all(root);
}

// Later placements of a template copy the first one's reading of it: each copy must still be
// its own, with its ids, parents, references and overrides, and report its own problems.
TEST_F(SceneLoaderTest, RepeatedPlacementsAreSeparateCopies) {
    auto files = GoodFiles();
    files["templates/BigGate.template"] = R"({"objects": [
      {"id": "base", "template": "templates/Gate.template", "name": "BigGate"},
      {"id": "flag", "parent": "base.post",
       "components": [{"type": "SceneTestProbe", "fields": {"target": {"ref": "base"}}}]}]})";
    // Three placements of one template differ step by step: a has no overrides, b hangs inside a
    // and changes a value two levels down, and c has its own name and overrides in two different
    // objects. Whatever is copied from the first reading must be free of all these changes.
    files["scenes/Many.scene"] = Objects(R"(
      {"id": "a", "template": "templates/BigGate.template"},
      {"id": "b", "template": "templates/BigGate.template", "parent": "a.base.post",
       "overrides": {"base.post/SceneTestMarker": {"value": 2}}},
      {"id": "c", "template": "templates/BigGate.template", "name": "Third",
       "overrides": {"flag/SceneTestProbe": {"partner": {"ref": "a.flag"}},
                     "base.lamp.bulb/SceneTestMarker": {"value": 3}}})");
    const ObjectTree tree = Loader(files).LoadScene("scenes/Many.scene");
    // Five objects per placement, the gate, post, lamp, bulb and flag, so the three roots are at
    // 0, 5 and 10.
    ASSERT_EQ(tree.objects.size(), 15u);
    SceneObject* gates[3] = {tree.objects[0].get(), tree.objects[5].get(), tree.objects[10].get()};
    // Expected values for a, b and c. Only b overrides its post, to 2, and only c its bulb, to 3;
    // the rest keep the 5 and 9 that come from the gate template.
    const int posts[3] = {5, 2, 5};
    const int bulbs[3] = {9, 9, 3};
    for (int i = 0; i < 3; ++i) {
        SceneObject* gate = gates[i];
        SceneObject* post = gate->Find("Post");
        ASSERT_NE(post, nullptr) << i;
        SceneObject* flag = post->Find("flag");
        ASSERT_NE(flag, nullptr) << i;
        // This reference and the flag's below run in opposite directions, from root to post and
        // from flag to root, and come from different template files. Both must stay within the
        // copy being checked.
        EXPECT_EQ(gate->GetComponent<Probe>()->target.Get(), post) << i;
        EXPECT_EQ(flag->GetComponent<Probe>()->target.Get(), gate) << i;
        EXPECT_EQ(post->GetComponent<Marker>()->value, posts[i]) << i;
        SceneObject* bulb = post->Find("Lamp/Bulb");
        ASSERT_NE(bulb, nullptr) << i;
        EXPECT_EQ(bulb->GetComponent<Marker>()->value, bulbs[i]) << i;
        EXPECT_EQ(bulb->GetComponent<Probe>()->target.Get(), bulb->Parent()) << i;
    }
    // The parent "a.base.post" is an object inside the first placement, so a later placement can
    // be hung into an earlier one.
    EXPECT_EQ(gates[1]->Parent(), gates[0]->Find("Post"));
    EXPECT_EQ(gates[2]->Name(), "Third");
    EXPECT_EQ(gates[0]->Name(), "BigGate");
    // The override's reference is looked up among the scene's ids, so the third copy's flag points
    // across into the first copy and not at its own probe.
    EXPECT_EQ(gates[2]->Find("Post/flag")->GetComponent<Probe>()->partner.Get(),
              gates[0]->Find("Post/flag")->GetComponent<Probe>());
    // The first copy is the one the others are made from, so c's override must not have been
    // written back into it.
    EXPECT_FALSE(gates[0]->Find("Post/flag")->GetComponent<Probe>()->partner.IsSet());

    // A problem of one copy's override names that placement.
    files["scenes/Many.scene"] = Objects(R"(
      {"id": "a", "template": "templates/BigGate.template"},
      {"id": "b", "template": "templates/BigGate.template",
       "overrides": {"flag/SceneTestProbe": {"count": "many"}}})");
    const auto problems = Loader(files).Validate("scenes/Many.scene");
    // Exactly one problem: the first placement of the same template is fine and must not be
    // blamed, nor may the error be reported once for each copy.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_THAT(problems[0], HasSubstr("scenes/Many.scene: object 'b' (id b): override "
                                       "'flag/SceneTestProbe': field 'count'"));
}

}  // namespace
}  // namespace engine
