/*
 * Checks how the publisher service takes in remote values, hands them out through typed getters
 * with defaults, and records level reports. Each test builds its own TestWorld and fetches the
 * service from that world's runtime, so values, listeners and log lines are read within one test.
 * Values arrive either from a JSON file in the temp directory or directly through SetValues, and a
 * delivery delay can hold them back until the world has been stepped far enough.
 */
#include "engine/platform/PublisherSdk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/TestWorld.h"

namespace {

using engine::PublisherSdk;

std::filesystem::path WriteFile(const std::string& name, const std::string& text) {
    const auto path = std::filesystem::temp_directory_path() / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a caller can load the file. An existing file of the same name is overwritten.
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
    // Registered before the load so that the notification is counted. The service is already ready
    // here, and registration and load together must give exactly one call.
    sdk.AddValuesLoadedListener([&] { ++loaded; });
    ASSERT_TRUE(sdk.LoadValuesFromFile(file));
    EXPECT_EQ(loaded, 1);
    EXPECT_FLOAT_EQ(sdk.GetFloat("game_speed", 1.0f), 1.5f);
    EXPECT_TRUE(sdk.GetBool("custom_camera_use", false));
    EXPECT_EQ(sdk.GetString("custom_camera_angles", ""), "10,20");
    EXPECT_EQ(sdk.GetInt("count", 0), 3);
    // The key is not in the JSON, and the empty optional lets a caller tell that apart from a
    // stored string.
    EXPECT_FALSE(sdk.FindString("custom_camera_offset").has_value());
    EXPECT_EQ(sdk.GetFloat("absent", 7.0f), 7.0f);
    // A value of the wrong type reads as the default, with one warning per key.
    EXPECT_EQ(sdk.GetFloat("custom_camera_angles", 2.0f), 2.0f);
    EXPECT_EQ(sdk.GetFloat("custom_camera_angles", 2.0f), 2.0f);
    int warnings = 0;
    // Each matching line adds 1. Two mistyped reads must leave a total of 1, so any other log line
    // naming this key would also break the count.
    for (const auto& l : world.Log().Lines())
        warnings += l.find("custom_camera_angles") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    std::filesystem::remove(file);
}

TEST(PublisherSdk, BadFilesAreNamedAndKeepDefaults) {
    testsupport::TestWorld world;
    auto& sdk = world.Rt().Service<PublisherSdk>();
    const auto bad = WriteFile("maskrun_remote_bad.json", "{\"game_speed\": ");
    EXPECT_FALSE(sdk.LoadValuesFromFile(bad));
    EXPECT_TRUE(world.Log().Contains("maskrun_remote_bad.json"));
    // Well-formed JSON, but its root is an array rather than an object of keys, so it must be
    // refused too.
    const auto list = WriteFile("maskrun_remote_list.json", "[1, 2]");
    EXPECT_FALSE(sdk.LoadValuesFromFile(list));
    EXPECT_FALSE(sdk.LoadValuesFromFile("/nonexistent/remote_config.json"));
    EXPECT_TRUE(world.Log().Contains("/nonexistent/remote_config.json"));
    EXPECT_EQ(sdk.GetFloat("game_speed", 1.0f), 1.0f);
    std::filesystem::remove(bad);
    std::filesystem::remove(list);
}

TEST(PublisherSdk, DelayedDeliveryAndLevelReports) {
    testsupport::TestWorld world;
    auto& sdk = world.Rt().Service<PublisherSdk>();
    sdk.SetValues({{"game_speed", 2.0}});
    // Setting a delay after the values makes the service not ready again and hides them behind the
    // defaults.
    sdk.SetDeliveryDelay(0.5f);
    EXPECT_FALSE(sdk.IsReady());
    EXPECT_EQ(sdk.GetFloat("game_speed", 1.0f), 1.0f);  // nothing delivered yet
    int loaded = 0;
    sdk.AddValuesLoadedListener([&] { ++loaded; });
    world.Step(20);
    EXPECT_EQ(loaded, 0);
    // Brings the total to 32 steps. Delivery must fall after step 20 and by step 32, so a step has
    // to last roughly between 0.016 and 0.025 in the delay's unit.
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
        seen.push_back(std::string(PublisherSdk::ReportName(r.kind)) + " " +
                       std::to_string(r.level));
    });
    sdk.ReportLevelStarted(1);
    sdk.ReportLevelFailed(1);
    sdk.ReportLevelCompleted(2);
    // Comparing the whole vector catches a dropped, repeated or reordered report, as well as a
    // changed name.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"level_started 1", "level_failed 1", "level_completed 2"}));
}

}  // namespace
