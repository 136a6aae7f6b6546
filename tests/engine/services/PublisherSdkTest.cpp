/*
 * Feeds remote values to the publisher SDK service, from files and directly, and checks what its
 * typed getters return. A getter falls back to the caller's default when a key is absent, has the
 * wrong type, does not fit the type or has not been delivered yet, so the tests pick defaults that
 * show which happened. A file is refused as a whole, while a bad value costs only its own key. The
 * last tests cover delayed delivery and the level reports, which are kept in a list and passed to
 * a sink.
 */
#include "engine/services/PublisherSdk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/TestWorld.h"

namespace {

using engine::PublisherSdk;

std::filesystem::path WriteFile(const std::string& name, const std::string& text) {
    const auto path = std::filesystem::temp_directory_path() / name;
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the path is handed out.
    std::ofstream(path) << text;
    return path;
}

TEST(PublisherSdk, ReadyAtStartWithTypedGettersAndDefaults) {
    testsupport::TestWorld world;
    auto& sdk = world.Rt().Service<PublisherSdk>();
    EXPECT_TRUE(sdk.IsReady());
    const auto file = WriteFile("maskrun_remote_ok.json",
                                R"({"game_speed": 1.5, "custom_camera_use": true,
                                    "custom_camera_angles": "10,20", "count": 3})");
    int loaded = 0;
    sdk.AddValuesLoadedListener([&] { ++loaded; });
    ASSERT_TRUE(sdk.LoadValuesFromFile(file));
    EXPECT_EQ(loaded, 1);
    EXPECT_FLOAT_EQ(sdk.GetFloat("game_speed", 1.0f), 1.5f);
    EXPECT_TRUE(sdk.GetBool("custom_camera_use", false));
    EXPECT_EQ(sdk.GetString("custom_camera_angles", ""), "10,20");
    EXPECT_EQ(sdk.GetInt("count", 0), 3);
    // FindString takes no default, so an absent key shows as an empty optional.
    EXPECT_FALSE(sdk.FindString("custom_camera_offset").has_value());
    EXPECT_EQ(sdk.GetFloat("absent", 7.0f), 7.0f);
    // A value of the wrong type reads as the default, with one warning per key.
    EXPECT_EQ(sdk.GetFloat("custom_camera_angles", 2.0f), 2.0f);
    EXPECT_EQ(sdk.GetFloat("custom_camera_angles", 2.0f), 2.0f);
    int warnings = 0;
    // Reading the same key as a string above was fine, so the two reads as a float have to account
    // for the single warning.
    for (const auto& l : world.Log().Lines())
        warnings += l.find("custom_camera_angles") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    std::filesystem::remove(file);
}

TEST(PublisherSdk, BadFilesAreNamedAndKeepDefaults) {
    testsupport::TestWorld world;
    auto& sdk = world.Rt().Service<PublisherSdk>();
    struct Case {
        const char* name;
        // A std::string because one text has a NUL inside: its first 19 characters are an
        // 18-character valid object and the NUL. As a C string it would end there and look like a
        // good file.
        std::string text;
        const char* reason;
    };
    // The oversized text is 11 bytes over the limit: the padding alone fills it, and the JSON
    // around it adds 9 before and 2 after.
    const Case cases[] = {
        {"maskrun_remote_bad.json", "{\"game_speed\": ", "malformed JSON"},
        {"maskrun_remote_list.json", "[1, 2]", "expected an object"},
        {"maskrun_remote_huge_number.json", "{\"game_speed\": 1e999}", "malformed JSON at line 1"},
        {"maskrun_remote_deep.json",
         "{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
         "nested deeper than"},
        {"maskrun_remote_duplicate.json", R"({"game_speed": 1, "game_speed": 2})",
         "duplicate key 'game_speed'"},
        {"maskrun_remote_nul.json", std::string("{\"ads_enabled\": 0}\0", 19) + "{\"x\": [",
         "a NUL byte"},
        {"maskrun_remote_oversized.json",
         "{\"pad\": \"" + std::string(PublisherSdk::kMaxValuesFileBytes, 'x') + "\"}",
         "larger than"},
    };
    for (const Case& c : cases) {
        // Without this, a reason logged for an earlier case could satisfy the checks of this one.
        world.Log().Clear();
        const auto file = WriteFile(c.name, c.text);
        EXPECT_FALSE(sdk.LoadValuesFromFile(file)) << c.name;
        EXPECT_TRUE(world.Log().Contains(c.name)) << c.name;
        EXPECT_TRUE(world.Log().Contains(c.reason)) << c.name;
        std::filesystem::remove(file);
    }
    world.Log().Clear();
    EXPECT_FALSE(sdk.LoadValuesFromFile(std::filesystem::temp_directory_path()));
    EXPECT_TRUE(world.Log().Contains("not a regular file"));
    EXPECT_FALSE(sdk.LoadValuesFromFile("/nonexistent/remote_config.json"));
    EXPECT_TRUE(world.Log().Contains("/nonexistent/remote_config.json"));
    EXPECT_EQ(sdk.GetFloat("game_speed", 1.0f), 1.0f);
}

TEST(PublisherSdk, ValuesThatDoNotFitTheirTypeReadAsDefaultsKeyByKey) {
    testsupport::TestWorld world;
    auto& sdk = world.Rt().Service<PublisherSdk>();
    // The integers are picked for what cutting them to 32 bits would give: 4294967296 is 2^32 and
    // would become 0, 4294967297 would become 1 and read as true, and the largest unsigned 64-bit
    // value would become -1. The 1e300 is beyond the float range, which ends near 3.4e38.
    sdk.SetValues({{"float_beyond", 1e300},
                   {"int_beyond", 4294967296LL},
                   {"int_below", -4294967296LL},
                   {"unsigned_beyond", 18446744073709551615ULL},
                   {"bool_wraps_to_one", 4294967297LL},
                   {"good", 2.5}});
    EXPECT_EQ(sdk.GetFloat("float_beyond", 1.0f), 1.0f);
    EXPECT_EQ(sdk.GetInt("int_beyond", 7), 7);
    EXPECT_EQ(sdk.GetInt("int_below", 7), 7);
    EXPECT_EQ(sdk.GetInt("unsigned_beyond", 7), 7);
    EXPECT_FALSE(sdk.GetBool("bool_wraps_to_one", false));
    EXPECT_EQ(sdk.GetFloat("good", 1.0f), 2.5f);
    for (const char* key :
         {"float_beyond", "int_beyond", "int_below", "unsigned_beyond", "bool_wraps_to_one"})
        EXPECT_TRUE(world.Log().Contains(key)) << key;
}

TEST(PublisherSdk, DelayedDeliveryAndLevelReports) {
    testsupport::TestWorld world;
    auto& sdk = world.Rt().Service<PublisherSdk>();
    sdk.SetValues({{"game_speed", 2.0}});
    // Turns a service that was ready back to not ready and holds back the values set above until
    // the delay has passed.
    sdk.SetDeliveryDelay(0.5f);
    EXPECT_FALSE(sdk.IsReady());
    EXPECT_EQ(sdk.GetFloat("game_speed", 1.0f), 1.0f);  // nothing delivered yet
    int loaded = 0;
    sdk.AddValuesLoadedListener([&] { ++loaded; });
    // At 60 steps a second, 20 steps are 0.33 s, short of the delay; the 12 that follow make it
    // 0.53 s.
    world.Step(20);
    EXPECT_EQ(loaded, 0);
    world.Step(12);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(sdk.IsReady());
    EXPECT_EQ(sdk.GetFloat("game_speed", 1.0f), 2.0f);

    sdk.ReportLevelStarted(3);
    sdk.ReportLevelCompleted(3);
    sdk.ReportLevelFailed(4);
    using K = PublisherSdk::LevelReport;
    EXPECT_EQ(sdk.Reports(), (std::vector<PublisherSdk::Report>{
                                 {K::Started, 3}, {K::Completed, 3}, {K::Failed, 4}}));
}

TEST(PublisherSdk, ReportsReachTheSinkInOrder) {
    testsupport::TestWorld world;
    auto& sdk = world.Rt().Service<PublisherSdk>();
    std::vector<std::string> seen;
    sdk.SetReportSink([&](const PublisherSdk::Report& r) {
        // The sink gets the kind as a value; ReportName turns it into the text compared below.
        seen.push_back(std::string(PublisherSdk::ReportName(r.kind)) + " " +
                       std::to_string(r.level));
    });
    sdk.ReportLevelStarted(1);
    sdk.ReportLevelFailed(1);
    sdk.ReportLevelCompleted(2);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"level_started 1", "level_failed 1", "level_completed 2"}));
}

}  // namespace
