/*
 * Pins down what makes two listeners equal, when a listener is null and how it calls its method.
 * Identity is the pair of target object and method, however the pointer was typed when the
 * listener was made; the optional method name takes no part in it. The handlers append to a shared
 * log, so call order and virtual dispatch show up as strings.
 */
#include "framework/Listener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Arg.h"

using engine::Arg;
using OrvGameBase::Listener;

namespace {

void FreeHandler(const Arg&) {}

struct Base {
    std::vector<std::string>* log = nullptr;
    virtual ~Base() = default;
    void Plain(const Arg&) { log->push_back("plain"); }
    virtual void Virtual(const Arg&) { log->push_back("base virtual"); }
    void Inspect(const Arg&) const { log->push_back("const"); }
};
struct Padding {
    int pad = 0;
    virtual ~Padding() = default;
};
// Base is not at offset 0, so a Base* differs from a Derived* of the same object.
struct Derived : Padding, Base {
    void Virtual(const Arg&) override { log->push_back("derived virtual"); }
    void Own(const Arg&) { log->push_back("own"); }
    Listener OwnListener() { return ORV_LISTENER(&Derived::Own); }
};

TEST(EventsTestListener, SameObjectSameMethodIsEqualHoweverTheTargetIsSeen) {
    std::vector<std::string> log;
    Derived d;
    d.log = &log;
    Base* asBase = &d;
    // Guards the setup: if both addresses were the same, the comparisons below would pass even for
    // a listener that compared raw, unadjusted pointers.
    ASSERT_NE(static_cast<void*>(asBase), static_cast<void*>(&d));
    EXPECT_EQ(Listener(&d, &Derived::Plain), Listener(asBase, &Base::Plain));
    EXPECT_EQ(Listener(&d, &Base::Virtual), Listener(asBase, &Base::Virtual));
    EXPECT_NE(Listener(&d, &Base::Plain), Listener(&d, &Base::Virtual));
    Derived other;
    EXPECT_NE(Listener(&d, &Base::Plain), Listener(&other, &Base::Plain));

    Listener(asBase, &Base::Virtual).Invoke(Arg());  // dispatches virtually
    Listener(&d, &Base::Plain)(Arg());
    Listener(&d, &Base::Inspect).Invoke(Arg());
    d.OwnListener().Invoke(Arg());
    EXPECT_EQ(log, (std::vector<std::string>{"derived virtual", "plain", "const", "own"}));
}

TEST(EventsTestListener, NullListenersAndNames) {
    EXPECT_TRUE(Listener().IsNull());
    EXPECT_EQ(Listener(), Listener());
    Derived* none = nullptr;
    EXPECT_TRUE(Listener(none, &Derived::Own).IsNull());
    EXPECT_TRUE(Listener(static_cast<Listener::Function>(nullptr)).IsNull());
    EXPECT_NO_THROW(Listener().Invoke(Arg()));

    Derived d;
    EXPECT_STREQ(d.OwnListener().MethodName(), "Own");
    EXPECT_STREQ(ORV_FUNCTION_LISTENER(&FreeHandler).MethodName(), "FreeHandler");
    EXPECT_STREQ(ORV_LISTENER_OF(&d, &Base::Plain).MethodName(), "Plain");
    // Built without a name, the listener yields an empty string and not a null pointer, so the
    // result can be printed directly.
    EXPECT_STREQ(Listener(&d, &Base::Plain).MethodName(), "");
    // The name is for logs only.
    EXPECT_EQ(Listener(&d, &Base::Plain, "A"), Listener(&d, &Base::Plain, "B"));
    EXPECT_FALSE(Listener(&FreeHandler).IsNull());
    // A free function has no target object, so a null target alone does not make a listener null.
    EXPECT_EQ(Listener(&FreeHandler).Target(), nullptr);
}

}  // namespace
