/*
 * Schedules local notifications and checks that they live in the same file as the game's
 * preferences. The first test writes through a running world, lets it close, then reads the file
 * again through a separate object, as a later run would. The second goes the other way: the
 * notifications create the file and the store then has to accept it as its own. The third uses a
 * store without a file, where everything lasts only for the run. A channel has to be registered
 * before a notification can be scheduled on it.
 */
#include "engine/services/LocalNotifications.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/platform/PrefsStore.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using namespace std::chrono;

namespace {

const NotificationChannel kChannel{"default_channel", "Reminder", 3, "Generic notifications"};

TEST(LocalNotifications, ScheduledNotificationsAreKeptBesideTheStoreAndCancelled) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("maskrun-notif-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const auto file = dir / "prefs.db";
    // This is 2027-01-15 08:00:00 UTC in seconds from the Unix epoch, the text looked for in the
    // listing further down.
    const auto fire = system_clock::time_point(seconds(1'800'000'000));
    {
        RuntimeConfig config;
        config.prefs = PrefsStore::Open(file);
        testsupport::TestWorld world(std::move(config));
        world.Rt().Prefs().SetInt("Level", 4);
        auto& notifications = world.Rt().Service<LocalNotifications>();
        EXPECT_TRUE(notifications.RegisterChannel(kChannel));
        EXPECT_EQ(notifications.Schedule("Come back", "Masks wait", fire + seconds(5415), "icon_0",
                                         "icon_1", "default_channel"),
                  1);
        // Scheduled second but due 5415 seconds (1 h 30 min 15 s) earlier, so it has to come first
        // when the list is read back.
        EXPECT_EQ(
            notifications.Schedule("Sooner", "x", fire, "icon_0", "icon_1", "default_channel"), 2);
        // Zero is the refusal; the accepted notifications above got ids from 1 up.
        EXPECT_EQ(notifications.Schedule("Lost", "x", fire, "icon_0", "icon_1", "other"), 0);
        EXPECT_TRUE(world.Log().Contains("channel 'other' is not registered"));
    }
    {
        // A later run (and `maskrun notifications`) sees them; the store's own keys are intact.
        LocalNotifications again(file);
        const auto list = again.Scheduled();
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0].title, "Sooner");
        EXPECT_EQ(list[1].fireTime - list[0].fireTime, 5415);
        EXPECT_EQ(list[1].largeIcon, "icon_1");
        ASSERT_EQ(again.Channels().size(), 1u);
        EXPECT_EQ(again.Channels()[0].description, "Generic notifications");
        EXPECT_NE(again.Listing().find("default_channel"), std::string::npos);
        EXPECT_NE(again.Listing().find("2027-01-15 08:00:00 UTC"), std::string::npos);
        EXPECT_TRUE(again.CancelAll());
        EXPECT_TRUE(again.Scheduled().empty());
        EXPECT_EQ(again.Channels().size(), 1u);  // channels stay registered
        // CancelAll must leave the game's own keys in the shared file alone.
        EXPECT_EQ(PrefsStore::Open(file)->GetInt("Level"), 4);
    }
    std::filesystem::remove_all(dir);
}

// `maskrun notifications` on a fresh data directory makes the file the game then opens as its
// own store, not a database of another program to be moved aside.
TEST(LocalNotifications, ListingAFreshDataDirectoryMakesTheGamesStore) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("maskrun-notif-fresh-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);  // the data directory, still empty
    const auto file = dir / "prefs.db";
    // The temporary object is gone at the end of this statement, before the store opens the same
    // file.
    EXPECT_NE(LocalNotifications(file).Listing().find("(none)"), std::string::npos);
    {
        LogCapture log;
        auto store = PrefsStore::Open(file);
        EXPECT_FALSE(store->MovedAsideFile());
        store->SetInt("CurrentLevel", 2);
        EXPECT_FALSE(store->WriteFailed());
        // The streamed Lines()[0] is evaluated only when the check fails, so an empty list is not
        // indexed.
        EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
    }
    EXPECT_EQ(PrefsStore::Open(file)->GetInt("CurrentLevel"), 2);
    std::filesystem::remove_all(dir);
}

TEST(LocalNotifications, InMemoryStoreKeepsThemForTheRun) {
    testsupport::TestWorld world;  // in-memory store: no file
    auto& n = world.Rt().Service<LocalNotifications>();
    n.RegisterChannel(kChannel);
    // A channel is known by its first field, so the same id with a new name replaces the entry
    // above.
    n.RegisterChannel({"default_channel", "Renamed", 4, "d"});  // updates, no duplicate
    ASSERT_EQ(n.Channels().size(), 1u);
    EXPECT_EQ(n.Channels()[0].name, "Renamed");
    EXPECT_GT(n.Schedule("t", "b", system_clock::now(), "icon_0", "icon_1", "default_channel"), 0);
    EXPECT_EQ(n.Scheduled().size(), 1u);
}

}  // namespace
