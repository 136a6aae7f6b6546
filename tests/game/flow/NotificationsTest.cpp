/*
 * Checks that the notifications component prepares its channel, turns a delay into a fire time and
 * leaves one live instance. The tests add it to an object in a new test world, step two frames so
 * that its setup has run, and read the outcome from the LocalNotifications service or the static
 * instance.
 */
#include "game/flow/Notifications.h"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/services/LocalNotifications.h"
#include "tests/support/TestWorld.h"

namespace {

using game::Notifications;

TEST(Notifications, FirstStartRegistersTheChannelAndClearsPendingOnes) {
    testsupport::TestWorld world;
    auto& service = world.Rt().Service<engine::LocalNotifications>();
    // Registered in advance under the id the component uses, so the single channel found later
    // shows that a repeated registration adds no duplicate.
    service.RegisterChannel({"default_channel", "Reminder", 3, "Generic notifications"});
    service.Schedule("old", "left over", std::chrono::system_clock::now(), "icon_0", "icon_1",
                     "default_channel");
    Notifications* n = world.Create("Orv Extensions")->AddComponent<Notifications>();
    world.Step(2);
    EXPECT_TRUE(n->IsReady());
    EXPECT_EQ(Notifications::Instance, n);
    ASSERT_EQ(service.Channels().size(), 1u);
    const auto channel = service.Channels()[0];
    EXPECT_EQ(channel.id, "default_channel");
    EXPECT_EQ(channel.name, "Reminder");
    EXPECT_EQ(channel.importance, 3);
    EXPECT_EQ(channel.description, "Generic notifications");
    EXPECT_TRUE(service.Scheduled().empty());
}

TEST(Notifications, ScheduledNotificationFiresAtHoursMinutesAndSecondsFromNow) {
    testsupport::TestWorld world;
    Notifications* n = world.Create("Orv Extensions")->AddComponent<Notifications>();
    world.Step(2);
    const auto before = std::chrono::system_clock::now();
    n->SetNotification("Come back", "Your masks wait", 1, 30, 15);
    const auto scheduled = world.Rt().Service<engine::LocalNotifications>().Scheduled();
    ASSERT_EQ(scheduled.size(), 1u);
    const auto& s = scheduled[0];
    // 1 h 30 min 15 s is 3600 + 1800 + 15 = 5415 seconds. The tolerance of two seconds absorbs the
    // rounding to whole seconds and the time that passes during the call.
    const auto expected =
        std::chrono::duration_cast<std::chrono::seconds>(before.time_since_epoch()).count() + 5415;
    EXPECT_NEAR(static_cast<double>(s.fireTime), static_cast<double>(expected), 2.0);
    EXPECT_EQ(s.smallIcon, "icon_0");
    EXPECT_EQ(s.largeIcon, "icon_1");
    EXPECT_EQ(s.channel, "default_channel");
    EXPECT_EQ(s.title, "Come back");
}

TEST(Notifications, NewInstanceReplacesThePreviousOne) {
    testsupport::TestWorld world;
    // Held through a Ref because the object behind it is destroyed by the second one; the Ref then
    // tests false, where a raw pointer would dangle.
    engine::Ref<Notifications> first(world.Create("A")->AddComponent<Notifications>());
    world.Step(2);
    Notifications* second = world.Create("B")->AddComponent<Notifications>();
    world.Step(2);
    EXPECT_FALSE(first);
    EXPECT_EQ(Notifications::Instance, second);
}

}  // namespace
