/*
 * Checks how a level label is built and when it is refreshed. The first test calls the static
 * Format directly with a table of cases. The second puts a LevelText beside a TextLabel, stores
 * level and stage in GameLoop, and raises events to see which one makes the label read the stored
 * values again.
 */
#include "game/ui/LevelText.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/TextLabel.h"
#include "framework/Events.h"
#include "game/flow/GameLoop.h"
#include "tests/support/TestWorld.h"

using game::GameLoop;
using game::LevelText;
using OrvGameBase::EventName;

namespace {

struct FormatCase {
    const char* prefix;
    // The offset is added to the level before printing, so 3 with offset 1 gives "LEVEL 4" and 0
    // with offset -1 gives "Lv.-1-0".
    int level, offset;
    bool addStages;
    int stage;
    const char* expected;
};

TEST(LevelText, FormatsPrefixLevelOffsetAndStage) {
    const FormatCase cases[] = {
        {"LEVEL ", 7, 0, false, 0, "LEVEL 7"},  {"LEVEL ", 3, 1, false, 0, "LEVEL 4"},
        {"LEVEL ", 7, 0, true, 2, "LEVEL 7-2"}, {"", 12345, 0, false, 0, "12345"},
        {"Lv.", 0, -1, true, 0, "Lv.-1-0"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(LevelText::Format(c.prefix, c.level, c.offset, c.addStages, c.stage), c.expected);
    }
}

TEST(LevelText, ShowsTheStoredLevelWhenEnabledAndOnItsEvent) {
    testsupport::TestWorld world;
    GameLoop::SetLevel(3);
    GameLoop::SetStage(2);
    engine::SceneObject* o = world.Create("Level Text");
    auto* label = o->AddComponent<engine::TextLabel>();
    auto* text = o->AddComponent<LevelText>();
    text->addStages = true;
    text->setLevelOn = EventName::StageBegin;
    // The fields were set after the component was added, so switching the object off and on runs
    // the enabling again with them in place.
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_EQ(label->GetText(), "LEVEL 3-2");
    GameLoop::SetLevel(4);
    OrvGameBase::Events::InvokeEvent(EventName::LevelBegin, engine::Arg());
    EXPECT_EQ(label->GetText(), "LEVEL 3-2");  // not its event
    OrvGameBase::Events::InvokeEvent(EventName::StageBegin, engine::Arg());
    EXPECT_EQ(label->GetText(), "LEVEL 4-2");
}

}  // namespace
