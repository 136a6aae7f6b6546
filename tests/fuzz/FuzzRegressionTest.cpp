// Replays the inputs kept under tests/fuzz/<target>/ through the reader that target fuzzes:
// inputs the fuzzers once crashed on, and hostile inputs that must be refused (their names
// start with "refused-"). A crash, hang or sanitizer report fails the suite.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "engine/anim/AnimDataError.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/ControllerData.h"
#include "engine/input/ScriptedInput.h"
#include "engine/scene/AssetFolder.h"
#include "engine/scene/AssetText.h"
#include "engine/scene/SceneLoader.h"
#include "engine/services/PublisherSdk.h"
#include "fuzz/CombinedValues.h"
#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;

namespace {

const fs::path kInputs = fs::path(MASKRUN_ASSETS_DIR) / ".." / "tests" / "fuzz";

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whether the reader refused the text (gave its error); false when it was read.
using Reader = std::function<bool(const fs::path&, const std::string&)>;

bool AssetJson(const fs::path&, const std::string& text) {
    return !engine::ParseAssetJson(text).problem.empty();
}

// Clip files by their extension, everything else as a controller file.
bool Animation(const fs::path& file, const std::string& text) {
    try {
        if (file.extension() == ".clip")
            engine::AnimationClip::Parse(text, "anim/Replay.clip");
        else
            engine::ControllerData::Parse(text, "anim/Replay.controller");
        return false;
    } catch (const engine::AnimDataError&) {
        return true;
    }
}

bool TouchScript(const fs::path&, const std::string& text) {
    try {
        engine::ScriptedInput::Parse(text, "replay.input");
        return false;
    } catch (const std::invalid_argument&) {
        return true;
    }
}

// Refused when the text is no object of values or a value the game asks for reads as its
// default although it was delivered (it does not fit its type).
bool RemoteConfig(const fs::path&, const std::string& text) {
    engine::ParsedJson parsed = engine::ParseAssetJson(text);
    if (!parsed.problem.empty() || !parsed.value.is_object()) return true;
    testsupport::TestWorld world;
    auto& sdk = world.Rt().Service<engine::PublisherSdk>();
    sdk.SetValues(parsed.value);
    bool defaulted = false;
    if (parsed.value.contains("game_speed"))
        defaulted |= sdk.GetFloat("game_speed", -1.0f) == -1.0f;
    if (parsed.value.contains("custom_camera_use"))
        defaulted |=
            sdk.GetBool("custom_camera_use", false) != sdk.GetBool("custom_camera_use", true);
    if (parsed.value.contains("custom_camera_angles"))
        defaulted |= !sdk.FindString("custom_camera_angles");
    return defaulted;
}

// The text as a scene that may also place itself as a template; refused when validate reports
// a problem.
bool Scene(const fs::path&, const std::string& text) {
    const engine::SceneLoader loader(
        engine::AssetFolder::InMemory({{"scenes/F.scene", text}, {"templates/F.template", text}}));
    return !loader.Validate("scenes/F.scene").empty();
}

// The text as one more scene beside the shipped assets (so it may place the shipped templates),
// as the scene-playing target loads it; refused when validate reports a problem. Playing the
// scenes that load is left to the fuzz target (it needs the game's executable parts).
bool ScenePlay(const fs::path&, const std::string& text) {
    static const fs::path root = [] {
        const fs::path copy =
            fs::temp_directory_path() / ("maskrun-fuzz-replay-" + std::to_string(::getpid()));
        fs::remove_all(copy);
        fs::copy(MASKRUN_ASSETS_DIR, copy, fs::copy_options::recursive);
        return copy;
    }();
    std::ofstream(root / "scenes" / "Fuzz.scene", std::ios::binary | std::ios::trunc) << text;
    const engine::SceneLoader loader(std::make_shared<engine::AssetFolder>(root));
    return !loader.Validate("scenes/Fuzz.scene").empty();
}

// A controller on nested parents, played: an input kept to be played must load and stay finite.
bool CombinedValues(const fs::path& file, const std::string& text) {
    std::string why;
    const combined::Outcome outcome = combined::Play(text, 120, why);
    EXPECT_NE(outcome, combined::Outcome::NotFinite) << file.filename() << ": " << why;
    if (file.filename().string().rfind("refused-", 0) != 0) {
        EXPECT_EQ(outcome, combined::Outcome::Played) << file.filename() << " is not played";
    }
    return outcome == combined::Outcome::Refused;
}

TEST(FuzzRegression, KeptInputsAreReadOrRefusedWithoutACrash) {
    const std::pair<const char*, Reader> targets[] = {{"AssetJsonFuzz", AssetJson},
                                                      {"AnimationFuzz", Animation},
                                                      {"TouchScriptFuzz", TouchScript},
                                                      {"RemoteConfigFuzz", RemoteConfig},
                                                      {"SceneFuzz", Scene},
                                                      {"ScenePlayFuzz", ScenePlay},
                                                      {"CombinedValuesFuzz", CombinedValues}};
    for (const auto& [target, reader] : targets) {
        const fs::path folder = kInputs / target;
        ASSERT_TRUE(fs::is_directory(folder)) << folder;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            const bool refused = reader(entry.path(), Read(entry.path()));
            if (name.rfind("refused-", 0) == 0) {
                EXPECT_TRUE(refused) << target << "/" << name;
            }
        }
    }
    fs::remove_all(fs::temp_directory_path() /
                   ("maskrun-fuzz-replay-" + std::to_string(::getpid())));
}

}  // namespace
