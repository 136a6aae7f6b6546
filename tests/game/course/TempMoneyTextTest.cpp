/*
 * Checks that the money label shows the static total with a dollar sign, from its first frame and
 * after each TempMoneyChanged, and that a change makes it pulse.
 */
#include "game/course/TempMoneyText.h"

#include <gtest/gtest.h>

#include "engine/runtime/Runtime.h"
#include "engine/ui/TextLabel.h"
#include "framework/Events.h"
#include "game/course/MaskLevelMoney.h"
#include "tests/support/TestWorld.h"

namespace {

using OrvGameBase::EventName;

TEST(TempMoneyText, ShowsDollarsFromTheStartAndPulsesOnEveryChange) {
    testsupport::TestWorld world;
    game::MaskLevelMoney::CurrentMoney = 7;
    auto* o = world.Create("Money label");
    auto* label = o->AddComponent<engine::TextLabel>();
    label->SetText("0");
    o->AddComponent<game::TempMoneyText>();
    world.Step();
    EXPECT_EQ(label->GetText(), "$7");
    // The total is static, so it is put back to 0 here and at the end. Here it also differs from
    // the 5 sent next.
    game::MaskLevelMoney::CurrentMoney = 0;

    // The argument is not what is shown; the total is.
    OrvGameBase::Events::InvokeEvent(EventName::TempMoneyChanged, engine::Arg(5));
    EXPECT_EQ(label->GetText(), "$0");
    game::MaskLevelMoney::CurrentMoney = 12;
    OrvGameBase::Events::InvokeEvent(EventName::TempMoneyChanged, engine::Arg(12));
    EXPECT_EQ(label->GetText(), "$12");

    // The peak is tracked over 0.5 s because its frame is not fixed. Two changes came in a row,
    // and their pulses must not add up beyond 1.1.
    float largest = 1.0f;
    for (int i = 0; i < 30; ++i) {
        world.Step();
        largest = std::max(largest, o->LocalScale().x);
    }
    EXPECT_NEAR(largest, 1.1f, 0.02f);
    EXPECT_NEAR(o->LocalScale().x, 1.0f, 1e-4f) << "the pulse returns to rest";
    game::MaskLevelMoney::CurrentMoney = 0;
}

}  // namespace
