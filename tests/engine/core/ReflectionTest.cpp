#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

enum class Mood { Calm = 2, Angry = 9 };
enum class Other { Calm = 2 };

class Callee : public Component {
public:
    std::vector<std::string> calls;
    void Plain() { calls.push_back("plain"); }
    void WithArg(const Arg& a) { calls.push_back("arg " + a.Describe()); }
    void WithFloat(float f) {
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
    EXPECT_EQ(c->calls, (std::vector<std::string>{"plain", "arg 3", "float 25", "float 20"}));
    EXPECT_EQ(Callee::statics, 1);
    EXPECT_EQ(c->TypeName(), "Callee");
}

TEST(Arg, TellsItsKindsApart) {
    TypeRegistry::Get().RegisterEnum<Mood>("Mood", {{"Calm", 2}, {"Angry", 9}});
    const Arg i(3), f(3.0f), s("3"), v(Vec3(1, 2, 3)), e(Mood::Angry), n;
    EXPECT_EQ(i.As<int>(), 3);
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
        differs = differs || x != c.Range(-2.0f, 3.0f);
        const int n = a.Range(0, 3);
        EXPECT_EQ(n, b.Range(0, 3));
        EXPECT_TRUE(n >= 0 && n < 3);
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.Range(5, 5), 5) << "an empty range gives its minimum";
    int seen[3] = {0, 0, 0};
    for (int k = 0; k < 3000; ++k)
        ++seen[a.Range(0, 3)];
    for (int k : seen)
        EXPECT_GT(k, 800) << "draws are spread evenly";
}

}  // namespace
