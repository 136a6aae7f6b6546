/*
 * Checks how a renderer switches to an effect material when a chosen event arrives and returns to
 * its own 0.3 s later. The switch happens inside the raise, so tests read the shown material at
 * once, and then step frames to let the timed part run out. A further accepted event restarts the
 * time, and disabling the component ends the flash immediately. Most tests wire the objects
 * through Flasher, while the last two describe the effect as scene text to cover loading and
 * validation.
 */
#include "game/mask/MeshEffect.h"

#include <gtest/gtest.h>

#include "game/GameTypes.h"

#include "engine/core/SceneObject.h"
#include "engine/scene/AssetFolder.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneLoader.h"
#include "framework/EventName.h"
#include "framework/Events.h"
#include "tests/support/TestWorld.h"

using engine::Arg;
using engine::MeshRenderer;
using game::MeshEffect;
using OrvGameBase::EventName;
using OrvGameBase::Events;

namespace {

constexpr EventName kTrigger = EventName::ChangeMaskColor;

struct Flasher {
    MeshRenderer* renderer;
    MeshEffect* effect;

    // The tests that keep the default of -1 raise the event without an argument, which the number
    // filter does not look at.
    explicit Flasher(testsupport::TestWorld& world, int checkNumber = -1) {
        auto* o = world.Create("Flasher");
        renderer = o->AddComponent<MeshRenderer>();
        renderer->material = "Body";
        effect = o->AddComponent<MeshEffect>();
        effect->meshEffect = renderer;
        effect->materialEffect = "Flash";
        effect->triggerEvent = kTrigger;
        effect->checkNumber = checkNumber;
        // Subscriptions follow the enable switch; the event was set after the first enable.
        effect->SetEnabled(false);
        effect->SetEnabled(true);
    }
    std::string Shown() const { return renderer->SharedMaterial()->Name(); }
};

TEST(MeshEffect, CheckNumberFiltersIntegerArgumentsOnly) {
    struct Case {
        const char* what;
        Arg arg;
        bool flashes;
    };
    // The string holds 1 while the effect expects 2, so its passing shows that text is not
    // compared with the number at all.
    const Case cases[] = {
        {"matching integer", Arg(2), true},
        {"other integer", Arg(1), false},
        {"string", Arg("1"), true},
        {"nothing", Arg(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TestWorld world;
        Flasher f(world, 2);
        world.Step();
        Events::InvokeEvent(kTrigger, c.arg);
        EXPECT_EQ(f.Shown(), c.flashes ? "Flash" : "Body");
    }
}

// A flash lasts about 18 frames. The first alone would end near frame 18 and the second near frame
// 24, so frame 22 must still show Flash and frame 25 must not.
TEST(MeshEffect, FlashEndsThreeTenthsAfterTheLastAcceptedEvent) {
    testsupport::TestWorld world;
    Flasher f(world);
    world.Step();
    Events::InvokeEvent(kTrigger, Arg());
    world.Step(6);  // 0.1 s
    Events::InvokeEvent(kTrigger, Arg());
    world.Step(16);  // 0.37 s after the first, 0.27 s after the second
    EXPECT_EQ(f.Shown(), "Flash") << "the first event's flash ended the second one early";
    world.Step(3);
    EXPECT_EQ(f.Shown(), "Body");
    EXPECT_FALSE(f.effect->co.IsRunning());
}

// Flasher is not used here because it sets triggerEvent, and this test needs the field at its
// default.
TEST(MeshEffect, UndefinedEventSubscribesNothing) {
    testsupport::TestWorld world;
    auto* o = world.Create("Flasher");
    auto* effect = o->AddComponent<MeshEffect>();
    effect->meshEffect = o->AddComponent<MeshRenderer>();
    world.Step();
    EXPECT_TRUE(effect->eventList.empty());
}

TEST(MeshEffect, MissingRendererIsHarmless) {
    testsupport::TestWorld world;
    Flasher f(world);
    // The reference is dropped after the constructor has subscribed, so the event still reaches an
    // effect that has nothing to paint.
    f.effect->meshEffect.Reset();
    world.Step();
    Events::InvokeEvent(kTrigger, Arg());
    // Half a second is longer than a flash, which leaves time for a delayed restore to run into
    // the missing renderer.
    world.Step(30);
    EXPECT_FALSE(f.effect->co.IsRunning());
    EXPECT_EQ(f.Shown(), "Body");
}

TEST(MeshEffect, DisablingMidFlashPutsTheOwnMaterialBack) {
    testsupport::TestWorld world;
    Flasher f(world);
    world.Step();
    Events::InvokeEvent(kTrigger, Arg());
    // Without this check the test would also pass if the flash had never begun.
    ASSERT_EQ(f.Shown(), "Flash");
    // No frame is stepped after this, so the material has to be put back by the disabling itself
    // and not by the timed part.
    f.effect->SetEnabled(false);
    EXPECT_EQ(f.Shown(), "Body");
}

// The own material has to be remembered before the first swap. If it were first recorded at start,
// after this early event, it would be Flash, and the renderer would never get Body back.
TEST(MeshEffect, EventBeforeTheFirstFrameStillRestoresTheOwnMaterial) {
    testsupport::TestWorld world;
    Flasher f(world);
    Events::InvokeEvent(kTrigger, Arg());  // the component has not started yet
    EXPECT_EQ(f.Shown(), "Flash");
    world.Step(20);
    EXPECT_EQ(f.Shown(), "Body");
}

TEST(MeshEffect, UnsetEffectMaterialIsReported) {
    testsupport::TestWorld world;
    Flasher f(world);
    f.effect->materialEffect.clear();
    world.Step();
    Events::InvokeEvent(kTrigger, Arg());
    EXPECT_TRUE(world.Log().Contains("MeshEffect on 'Flasher': materialEffect is not set"));
    EXPECT_EQ(f.Shown(), "Body");
}

// The argument is inserted into the JSON unquoted, so it must be a complete JSON value; both
// callers pass digits.
std::string FlasherScene(const std::string& triggerEvent) {
    return R"({"objects": [{"id": "flasher", "components": [
        {"type": "MeshRenderer", "fields": {"material": "Body"}},
        {"type": "MeshEffect", "fields": {"meshEffect": {"ref": "flasher/MeshRenderer"},
            "materialEffect": "Flash", "checkNumber": 2, "triggerEvent": )" +
           triggerEvent + "}}]}]}";
}

TEST(MeshEffect, SceneNamesTheTriggerEventByNumber) {
    testsupport::TestWorld world;
    // The number is taken from the enum, so the test stays valid if the events are renumbered.
    const std::string number = std::to_string(static_cast<int>(kTrigger));
    engine::SceneLoader(engine::AssetFolder::InMemory({{"scenes/Fx.scene", FlasherScene(number)}}))
        .Install(world.Rt());
    world.Rt().SetBuildList({"scenes/Fx.scene"});
    world.Rt().LoadSceneNow(0);
    world.Step();
    auto* renderer = world.Rt().FindByName("flasher")->GetComponent<MeshRenderer>();
    // 2 matches the checkNumber written in the scene; a different integer would be filtered out.
    Events::InvokeEvent(kTrigger, Arg(2));
    EXPECT_EQ(renderer->SharedMaterial()->Name(), "Flash");
}

TEST(MeshEffect, UnknownEventNumberIsASceneErrorNamingTheField) {
    game::RegisterGameTypes();  // no world is made here, so nothing else registers the types
    const engine::SceneLoader loader(
        engine::AssetFolder::InMemory({{"scenes/Fx.scene", FlasherScene("4242")}}));
    const std::vector<std::string> problems = loader.Validate("scenes/Fx.scene");
    // Exactly one problem is expected, and this has to be asserted before element 0 is read. The
    // message must then name the scene path, the component type and the field.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("scenes/Fx.scene"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("'MeshEffect'"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("'triggerEvent'"), std::string::npos) << problems[0];
}

}  // namespace
