// Plays the character showcase through the real executable: a scripted tap switches to the
// second character and a drag turns it; when the character is owned the choice survives a
// restart (the showcase shows it again) and the runner of the next run wears it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/platform/DataDirectory.h"
#include "engine/platform/PrefsStore.h"
#include "tests/support/ExecutableRun.h"

namespace {

using nlohmann::json;

const std::string kScript = std::string(MASKRUN_ASSETS_DIR) + "/input/characters.input";
const std::string kTrace = " --trace Scout,Sprinter,Dancer --trace-every 10";

class CharacterChoiceScenario : public testsupport::ExecutableRun {
protected:
    // The characters shown at any sampled frame.
    static std::set<std::string> Shown(const json& report, long fromFrame = 0) {
        std::set<std::string> out;
        for (const auto& t : report["trace"])
            if (t["frame"].get<long>() >= fromFrame) out.insert(t["name"].get<std::string>());
        return out;
    }
    static int Taps(const json& report) {
        int n = 0;
        for (const auto& e : report["events"])
            n += e["name"] == "PlayerInputDecided" && e["arg"]["name"] == "Tap";
        return n;
    }
};

TEST_F(CharacterChoiceScenario,
       ATapChoosesAnOwnedCharacterThatSurvivesARestartAndRunsTheNextLevel) {
    // Bought in the shop, the second character becomes the choice; not bought, it is only
    // shown (locked) and the free one stays the choice.
    struct Case {
        bool owned;
        const char* chosen;
    } cases[] = {{true, "Sprinter"}, {false, "Scout"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        std::filesystem::remove_all(dir_ / "data");
        if (c.owned) {
            std::filesystem::create_directories(dir_ / "data");
            engine::PrefsStore::Open(engine::DataDirectory::PrefsFile(dir_ / "data"))
                ->SetInt("OwnedSprinter", 1);
        }
        const auto fresh = Run("--scene Playground --seconds 1" + kTrace);
        ASSERT_EQ(fresh.exitCode, 0) << fresh.output;
        EXPECT_EQ(Shown(fresh.report), std::set<std::string>{"Scout"});

        const auto choose =
            Run("--scene Characters --frames 120 --input '" + kScript + "'" + kTrace);
        ASSERT_EQ(choose.exitCode, 0) << choose.output;
        EXPECT_EQ(Taps(choose.report), 1);
        EXPECT_EQ(Shown(choose.report, 40), std::set<std::string>{"Sprinter"});
        EXPECT_EQ(Shown(choose.report).count("Scout"), 1u);  // before the tap

        const auto again = Run("--scene Characters --frames 30" + kTrace);
        ASSERT_EQ(again.exitCode, 0) << again.output;
        EXPECT_EQ(Shown(again.report), std::set<std::string>{c.chosen});

        const auto level = Run("--scene Playground --seconds 1" + kTrace);
        ASSERT_EQ(level.exitCode, 0) << level.output;
        EXPECT_EQ(Shown(level.report), std::set<std::string>{c.chosen});
    }
}

TEST_F(CharacterChoiceScenario, PlayStartsTheLevelWithoutSwitchingTheCharacter) {
    const auto script = dir_ / "play.input";
    std::ofstream(script) << "frame 10 0 began 270 75\nframe 12 0 ended 270 75\n";
    const auto play =
        Run("--scene Characters --frames 40 --input '" + script.string() + "'" + kTrace);
    ASSERT_EQ(play.exitCode, 0) << play.output;
    EXPECT_EQ(play.report["scenes"], json::array({"Characters", "Level1"}));
    EXPECT_EQ(Taps(play.report), 0);  // the button took the touch
    EXPECT_EQ(Shown(play.report), std::set<std::string>{"Scout"});
}

}  // namespace
