/*
 * Sends analytics events and reads the resulting JSON Lines file back to check what reached the
 * disk. Each test works in a folder of its own that the fixture clears before and after. Events
 * are accepted only after Initialize, which writes the first line itself. The last two tests put a
 * folder and then a FIFO where the file should be: the events are then refused on return but stay
 * readable in memory.
 */
#include "engine/services/GameAnalytics.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/PrefsStore.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using nlohmann::json;

namespace {

// A missing file gives an empty list, and a line that is not valid JSON makes json::parse throw,
// which fails the test.
std::vector<json> ReadLines(const std::filesystem::path& file) {
    std::vector<json> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        out.push_back(json::parse(line));
    return out;
}

struct AnalyticsFixture : ::testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        // The process id and test name keep runs side by side out of each other's folder.
        dir = std::filesystem::temp_directory_path() /
              ("maskrun-analytics-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(AnalyticsFixture, EveryEventIsOneParseableLineOnDiskAtOnce) {
    // Neither dir nor dir/data exists yet, so reading the file below also shows that the folders
    // are made on the way.
    GameAnalytics analytics(dir / "data");
    EXPECT_FALSE(analytics.ProgressionEvent(ProgressionStatus::Start, "00001"));  // not yet
    analytics.Initialize();
    analytics.Initialize();  // once only
    EXPECT_TRUE(analytics.ProgressionEvent(ProgressionStatus::Start, "00003"));
    // Read while the writer is still open: each line is flushed when it is written.
    auto lines = ReadLines(dir / "data" / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "initialize");
    EXPECT_EQ(lines[1]["status"], "start");
    EXPECT_EQ(lines[1]["progression"], "00003");

    EXPECT_TRUE(analytics.ProgressionEvent(ProgressionStatus::Complete, "00003"));
    EXPECT_TRUE(analytics.AdEvent(AdAction::Show, AdType::RewardedVideo, "00000", "rewind"));
    EXPECT_TRUE(analytics.AppendLine({{"event", "level"}, {"status", "completed"}, {"level", 3}}));
    lines = ReadLines(dir / "data" / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2]["status"], "complete");
    // seq and time are copied from the line itself because the test cannot foresee the time;
    // comparing whole objects also rules out extra fields.
    EXPECT_EQ(lines[3], (json{{"event", "ad"},
                              {"action", "show"},
                              {"adType", "rewarded_video"},
                              {"network", "00000"},
                              {"placement", "rewind"},
                              {"seq", lines[3]["seq"]},
                              {"time", lines[3]["time"]}}));
    EXPECT_EQ(lines[4]["level"], 3);
    // Numbers start at 1 and have no gap: the event refused before Initialize used none up.
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i]["seq"], i + 1);
}

TEST_F(AnalyticsFixture, AppendsToAnEarlierRunsFileAndSurvivesBadText) {
    {
        GameAnalytics first(dir);
        first.Initialize();
    }
    GameAnalytics second(dir);
    second.Initialize();
    // The byte 0xff does not occur in valid UTF-8, yet the event must still end up as a line that
    // parses.
    EXPECT_TRUE(second.ProgressionEvent(ProgressionStatus::Fail, std::string("bad \xff byte")));
    const auto lines = ReadLines(dir / "analytics.jsonl");
    // One initialize line from each of the two runs, then the fail event.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2]["status"], "fail");
}

TEST_F(AnalyticsFixture, RuntimeServiceWritesBesideTheStore) {
    engine::RuntimeConfig config;
    config.prefs = engine::PrefsStore::Open(dir / "prefs.db");
    testsupport::TestWorld world(std::move(config));
    auto& analytics = world.Rt().Service<GameAnalytics>();
    analytics.Initialize();
    EXPECT_EQ(analytics.File(), dir / "analytics.jsonl");
    EXPECT_EQ(ReadLines(dir / "analytics.jsonl").size(), 1u);
}

TEST_F(AnalyticsFixture, AnUnwritableFileIsReportedNotHidden) {
    std::filesystem::create_directories(dir / "analytics.jsonl");  // a folder in the way
    GameAnalytics analytics(dir);
    analytics.Initialize();
    EXPECT_FALSE(analytics.ProgressionEvent(ProgressionStatus::Start, "00001"));
    EXPECT_EQ(analytics.Lines().size(), 2u);  // still kept for this run
}

TEST_F(AnalyticsFixture, AFifoInPlaceOfTheFileIsNotOpened) {
    std::filesystem::create_directories(dir);
    ASSERT_EQ(::mkfifo((dir / "analytics.jsonl").c_str(), 0600), 0);
    LogCapture log;
    GameAnalytics analytics(dir);
    analytics.Initialize();  // opening the FIFO for writing would block here for ever
    EXPECT_FALSE(analytics.ProgressionEvent(ProgressionStatus::Start, "00001"));
    EXPECT_EQ(analytics.Lines().size(), 2u);
    // Two lines could not be written, but the problem is logged once.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("is not a regular file"), std::string::npos) << log.Lines()[0];
    // The FIFO is left in place, neither removed nor replaced by a file.
    EXPECT_EQ(std::filesystem::status(dir / "analytics.jsonl").type(),
              std::filesystem::file_type::fifo);
}

}  // namespace
