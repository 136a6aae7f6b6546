/*
 * Exercises calls by name through TypeRegistry, numeric ranges declared on registered fields, the
 * kinds an Arg can hold, and the seeded random generator. The range tests do not ask the registry
 * directly: ValidateRanged wraps field text in a one-object scene, and SceneLoader::Validate
 * checks that scene against the declared ranges and returns the problems as text. Types must be
 * registered before a scene names them, and a registration outlives the test that made it.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/scene/AssetFolder.h"
#include "engine/scene/SceneLoader.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// The values are neither zero-based nor contiguous, so finding a name by position instead of by
// value would fail for Angry.
enum class Mood { Calm = 2, Angry = 9 };
enum class Other { Calm = 2 };

// Each instance method leaves a line in calls, so one comparison shows which methods ran, in which
// order and with what argument. The static one has no instance to write to and counts instead.
class Callee : public Component {
public:
    std::vector<std::string> calls;
    void Plain() { calls.push_back("plain"); }
    void WithArg(const Arg& a) { calls.push_back("arg " + a.Describe()); }
    void WithFloat(float f) {
        // Tenths as a whole number avoid comparing float text: 2.5 is logged as 25 and 2 as 20.
        calls.push_back("float " + std::to_string(static_cast<int>(f * 10)));
    }
    static int statics;
    static void Static(const Arg&) { ++statics; }
};
int Callee::statics = 0;

TEST(Reflection, MethodsAreCalledByNameWithTheirArgument) {
    TypeRegistry::Get()
        .Register<Callee>("Callee")
        .Method("Plain", &Callee::Plain)
        .Method("WithArg", &Callee::WithArg)
        .Method("WithFloat", &Callee::WithFloat)
        .StaticMethod("Static", &Callee::Static);
    testsupport::TestWorld world;
    auto* c = world.Create("c")->AddComponent<Callee>();
    const TypeInfo& type = *c->Type();
    auto& r = TypeRegistry::Get();
    EXPECT_TRUE(r.Invoke(*c, type, "Plain", Arg()));
    EXPECT_TRUE(r.Invoke(*c, type, "WithArg", Arg(3)));
    EXPECT_TRUE(r.Invoke(*c, type, "WithFloat", Arg(2.5f)));
    EXPECT_TRUE(r.Invoke(*c, type, "WithFloat", Arg(2))) << "an int fills a float parameter";
    EXPECT_FALSE(r.Invoke(*c, type, "WithFloat", Arg("text"))) << "a string does not";
    EXPECT_FALSE(r.Invoke(*c, type, "Missing", Arg()));
    EXPECT_TRUE(r.Invoke(*c, type, "Static", Arg()));
    // The refused calls with "text" and "Missing" must leave no trace, and Static shows only in
    // its counter.
    EXPECT_EQ(c->calls, (std::vector<std::string>{"plain", "arg 3", "float 25", "float 20"}));
    EXPECT_EQ(Callee::statics, 1);
    EXPECT_EQ(c->TypeName(), "Callee");
}

// A component whose numeric fields declare their ranges.
class Ranged : public Component {
public:
    float duration = 1.0f;
    float speed = 1.0f;
    int count = 3;
    // -1 stands for no choice, which the true passed to IndexInto permits.
    int pick = -1;
    std::vector<float> delays;
    // Every element is an index into names; unlike pick, the accepted span has no -1 for none.
    std::vector<int> choices;
    std::vector<std::string> names;
};

struct RangedRecord {
    float weight = 0.5f;
};

class Holder : public Component {
public:
    std::vector<RangedRecord> records;
};

// Registers the range test's types once (the registry is process-wide).
void RegisterRanged() {
    auto& r = TypeRegistry::Get();
    // More than one test calls this, so later calls stop here. Ranged is registered first and
    // stands for all three types.
    if (r.Find<Ranged>()) return;
    // A range applies to the field named just before it, so the order of this chain matters. On a
    // vector field it holds for each element, and on an IndexInto field the limit follows the
    // current size of names.
    r.Register<Ranged>("Ranged")
        .Field("duration", &Ranged::duration)
        .Range(0, 60)
        .Field("speed", &Ranged::speed)
        .Above(0)
        .Field("count", &Ranged::count)
        .AtLeast(1)
        .Field("pick", &Ranged::pick)
        .IndexInto("names", true)
        .Field("delays", &Ranged::delays)
        .AtMost(10)
        .Field("choices", &Ranged::choices)
        .IndexInto("names")
        .Field("names", &Ranged::names);
    r.Register<RangedRecord>("RangedRecord").Field("weight", &RangedRecord::weight).Range(0, 1);
    // Holder declares no range itself; the limit on weight comes from the registration of
    // RangedRecord.
    r.Register<Holder>("Holder").Field("records", &Holder::records);
}

// Returns the problems found in a scene held only in memory; an empty list means it was accepted.
// The fields text is pasted in as raw JSON members, so an empty string yields an empty "fields"
// object.
std::vector<std::string> ValidateRanged(const std::string& type, const std::string& fields) {
    const std::string scene = R"({"objects": [{"id": "thing", "components": [{"type": ")" + type +
                              R"(", "fields": {)" + fields + "}}]}]}";
    const SceneLoader loader(AssetFolder::InMemory({{"scenes/R.scene", scene}}));
    return loader.Validate("scenes/R.scene");
}

TEST(FieldRanges, ValuesOutsideTheDeclaredRangeAreRefusedNamingFileObjectAndField) {
    RegisterRanged();
    // The object is given an id but no name, and the message shows the id in both places.
    const std::string where = "scenes/R.scene: object 'thing' (id thing): component 'Ranged': ";
    // Index cases supply names too, because the limit depends on it: two names allow 0 to 1, so 2
    // is the first index refused. Element positions count from zero, so in [1, 11] the 11 is
    // delays[1].
    const std::pair<std::string, std::string> cases[] = {
        {R"("duration": 61)", "field 'duration': must lie within 0 to 60, got 61"},
        {R"("duration": -0.5)", "field 'duration': must lie within 0 to 60, got -0.5"},
        {R"("speed": 0)", "field 'speed': must be above 0, got 0"},
        {R"("count": 0)", "field 'count': must be at least 1, got 0"},
        {R"("delays": [1, 11])", "field 'delays[1]': must be at most 10, got 11"},
        {R"("pick": 2, "names": ["a", "b"])",
         "field 'pick': must index 'names' (0 to 1) or -1 for none, got 2"},
        {R"("pick": -2, "names": ["a"])",
         "field 'pick': must index 'names' (0 to 0) or -1 for none, got -2"},
        {R"("choices": [0])", "field 'choices[0]': must index 'names', which is empty, got 0"},
        {R"("choices": [0, 1, 3], "names": ["a", "b"])",
         "field 'choices[2]': must index 'names' (0 to 1), got 3"},
    };
    for (const auto& [fields, expected] : cases) {
        const auto problems = ValidateRanged("Ranged", fields);
        // Must be an ASSERT: front() on an empty list would be undefined behaviour.
        ASSERT_EQ(problems.size(), 1u) << fields;
        EXPECT_EQ(problems.front(), where + expected);
    }
    // The edges themselves, and the defaults, are accepted.
    EXPECT_TRUE(ValidateRanged("Ranged", "").empty());
    // Above is strict, so speed needs 0.001 where 0 was refused, while 60, 1 and 10 sit exactly on
    // inclusive limits. The delay of -3 passes because only an upper limit is declared.
    EXPECT_TRUE(
        ValidateRanged(
            "Ranged",
            R"("duration": 60, "speed": 0.001, "count": 1, "delays": [10, -3], "pick": 1, "choices": [0, 1], "names": ["a", "b"])")
            .empty());
}

TEST(FieldRanges, RecordFieldsAreCheckedAsTheyAreRead) {
    RegisterRanged();
    const auto bad = ValidateRanged("Holder", R"("records": [{"weight": 0.2}, {"weight": 1.5}])");
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_NE(
        bad.front().find("field 'records': element 1: weight: must lie within 0 to 1, got 1.5"),
        std::string::npos)
        << bad.front();
    EXPECT_TRUE(ValidateRanged("Holder", R"("records": [{"weight": 1}])").empty());
}

TEST(FieldRanges, ARangeOnAFieldThatIsNoNumberIsAProgrammingError) {
    class Named : public Component {
    public:
        std::string name;
    };
    EXPECT_THROW(
        TypeRegistry::Get().Register<Named>("RangedNamed").Field("name", &Named::name).Range(0, 1),
        std::logic_error);
}

TEST(Arg, TellsItsKindsApart) {
    TypeRegistry::Get().RegisterEnum<Mood>("Mood", {{"Calm", 2}, {"Angry", 9}});
    const Arg i(3), f(3.0f), s("3"), v(Vec3(1, 2, 3)), e(Mood::Angry), n;
    EXPECT_EQ(i.As<int>(), 3);
    // As does not convert between number kinds, although Invoke accepted an int for a float
    // parameter.
    EXPECT_FALSE(i.As<float>().has_value());
    EXPECT_FALSE(f.As<int>().has_value());
    EXPECT_FALSE(s.As<int>().has_value());
    EXPECT_EQ(v.As<Vec3>(), Vec3(1, 2, 3));
    EXPECT_EQ(e.As<Mood>(), Mood::Angry);
    EXPECT_FALSE(e.As<Other>().has_value()) << "same number, other enumeration";
    EXPECT_FALSE(e.As<int>().has_value());
    EXPECT_TRUE(n.IsNull());
    EXPECT_EQ(e.Describe(), "Angry");
    EXPECT_EQ(n.Describe(), "null");

    testsupport::TestWorld world;
    auto* c = world.Create("holder")->AddComponent<Callee>();
    const Arg comp(c);
    EXPECT_EQ(comp.AsComponent<Callee>().Get(), c);
    EXPECT_FALSE(comp.As<int>().has_value());
    EXPECT_FALSE(i.AsComponent<Callee>().IsSet());
}

TEST(Random, SameSeedSameDrawsAndRangesHold) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int k = 0; k < 200; ++k) {
        const float x = a.Range(-2.0f, 3.0f);
        EXPECT_EQ(x, b.Range(-2.0f, 3.0f));
        EXPECT_GE(x, -2.0f);
        EXPECT_LE(x, 3.0f);
        // The || stops c from drawing once a difference is found; a and b must keep drawing in
        // step, or their sequences would shift apart.
        differs = differs || x != c.Range(-2.0f, 3.0f);
        const int n = a.Range(0, 3);
        EXPECT_EQ(n, b.Range(0, 3));
        // The int form leaves out its upper bound, giving 0, 1 or 2, whereas the float check above
        // admits 3.
        EXPECT_TRUE(n >= 0 && n < 3);
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.Range(5, 5), 5) << "an empty range gives its minimum";
    // About 1000 of the 3000 draws should land in each slot, so 800 leaves room for chance, and
    // the fixed seed makes the counts repeatable.
    int seen[3] = {0, 0, 0};
    for (int k = 0; k < 3000; ++k)
        ++seen[a.Range(0, 3)];
    for (int k : seen)
        EXPECT_GT(k, 800) << "draws are spread evenly";
}

}  // namespace
