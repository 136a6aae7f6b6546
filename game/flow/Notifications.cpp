/*
 * Keeps one live instance and takes it through start-up: OnStart runs Prepare as a task, which
 * replaces the previous instance, registers the channel and then clears what was pending.
 * Scheduling and cancelling go straight to the device service without waiting for that task, so a
 * notification set before the clear is cancelled with the rest.
 */
#include "game/flow/Notifications.h"

#include <chrono>

#include "engine/runtime/Runtime.h"
#include "engine/services/LocalNotifications.h"
#include "framework/RunState.h"

namespace game {

Notifications* Notifications::Instance = nullptr;

namespace {
using OrvGameBase::RunState;
[[maybe_unused]] const bool kRunState[] = {
    RunState::Owns("Notifications::Instance", Notifications::Instance, nullptr),
};
}  // namespace

void Notifications::OnStart() {
    StartTask(Prepare());
}

engine::TimedTask Notifications::Prepare() {
    if (Instance && Instance != this && !Instance->IsDestroyed()) GetRuntime().Destroy(Instance);
    Instance = this;
    engine::NotificationChannel channel;
    channel.id = kChannelId;
    channel.name = "Reminder";
    channel.importance = 3;
    channel.description = "Generic notifications";
    // A channel that could not be stored stays not ready (the service has logged why); the
    // pending notifications are then left alone rather than cleared on a broken store.
    isReady = GetRuntime().Service<engine::LocalNotifications>().RegisterChannel(channel);
    co_await engine::WaitUntil([this] { return isReady; });
    CancelAllNotifications();
}

void Notifications::SetNotification(const std::string& title, const std::string& body, int hours,
                                    int minutes, int seconds) {
    // Hours are widened before the multiplication so that a large count cannot overflow int; 1, 30
    // and 5 give 90 minutes plus 5 seconds from now.
    const auto fire = std::chrono::system_clock::now() +
                      std::chrono::minutes(static_cast<long long>(hours) * 60 + minutes) +
                      std::chrono::seconds(seconds);
    GetRuntime().Service<engine::LocalNotifications>().Schedule(title, body, fire, "icon_0",
                                                                "icon_1", kChannelId);
}

void Notifications::CancelAllNotifications() {
    GetRuntime().Service<engine::LocalNotifications>().CancelAll();
}

void Notifications::OnDestroyed() {
    // A replaced instance may go after its successor has registered, and must not clear the
    // successor's pointer.
    if (Instance == this) Instance = nullptr;
    ScriptBase::OnDestroyed();
}

}  // namespace game
