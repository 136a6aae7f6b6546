/*
 * Registers the framework's types and then queries the engine's type registry by C++ type and by
 * name to see what arrived: two enumerations, and a touch controller with a factory, a base type
 * and a callable method.
 */
#include "framework/FrameworkTypes.h"

#include <gtest/gtest.h>

#include "engine/core/Reflection.h"
#include "framework/Easings.h"
#include "framework/EventName.h"
#include "framework/ScriptBase.h"
#include "framework/TouchController.h"

namespace {

TEST(FrameworkTypes, RegistersTheEnumerationsAndTheTouchController) {
    OrvGameBase::RegisterFrameworkTypes();
    OrvGameBase::RegisterFrameworkTypes();  // a second call changes nothing
    auto& r = engine::TypeRegistry::Get();

    const engine::EnumInfo* events = r.FindEnum(typeid(OrvGameBase::EventName));
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->name, "EventName");
    EXPECT_EQ(events->values.size(), OrvGameBase::AllEventNames().size());
    for (const auto& e : OrvGameBase::AllEventNames()) {
        EXPECT_EQ(events->ValueOf(e.text), static_cast<int>(e.name)) << e.text;
    }

    const engine::EnumInfo* easing = r.FindEnum(typeid(OrvGameBase::Easing));
    ASSERT_NE(easing, nullptr);
    EXPECT_EQ(easing->values.size(), 10u);
    EXPECT_EQ(easing->ValueOf("OutBack"), 27);
    EXPECT_EQ(easing->ValueOf("InExpo"), 17);
    // The ten registered values are not a run from zero: 27 and 17 are present while 5 is not, so
    // membership is a lookup and not a range check.
    EXPECT_FALSE(easing->Has(5));

    const engine::TypeInfo* touch = r.Find("TouchController");
    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(touch->type, std::type_index(typeid(OrvGameBase::TouchController)));
    ASSERT_NE(touch->factory, nullptr);
    // IsA takes the base's own registry entry, so ScriptBase has to be registered as well.
    const engine::TypeInfo* base = r.Find<OrvGameBase::ScriptBase>();
    ASSERT_NE(base, nullptr);
    EXPECT_TRUE(touch->IsA(*base));
    EXPECT_NE(touch->FindMethod("TouchBegin"), nullptr);
}

}  // namespace
