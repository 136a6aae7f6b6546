#pragma once
// The desktop local-notification backend: channels and scheduled notifications kept in two
// tables of the store's SQLite file (its own connection; the key-value table is untouched), so
// they survive restarts and `maskrun notifications` can list them. With an in-memory store
// they live in memory for the run.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Runtime.h"

struct sqlite3;

namespace engine {

struct NotificationChannel {
    std::string id;
    std::string name;
    int importance = 3;  // none 0, low 2, default 3, high 4
    std::string description;
};

struct LocalNotification {
    int64_t id = 0;
    std::string title;
    std::string text;
    int64_t fireTime = 0;  // Unix seconds
    std::string smallIcon;
    std::string largeIcon;
    std::string channel;
};

class LocalNotifications final : public RuntimeService {
public:
    // Uses the runtime's store file (in memory when the store cannot write it).
    explicit LocalNotifications(Runtime& runtime);
    // Uses `databaseFile` (empty: in memory), opened as the game's store first.
    explicit LocalNotifications(const std::filesystem::path& databaseFile);
    ~LocalNotifications() override;

    // Adds or updates the channel; false (logged) when the database cannot be written.
    bool RegisterChannel(const NotificationChannel& channel);
    // The new notification's id, or 0 (logged) on an unregistered channel or a write failure.
    int64_t Schedule(const std::string& title, const std::string& text,
                     std::chrono::system_clock::time_point fireTime, const std::string& smallIcon,
                     const std::string& largeIcon, const std::string& channel);
    // Cancels every scheduled notification and removes every shown one.
    bool CancelAll();

    std::vector<NotificationChannel> Channels() const;
    // By fire time, then id.
    std::vector<LocalNotification> Scheduled() const;
    // The listing of `maskrun notifications`: channels, then notifications with UTC times.
    std::string Listing() const;

private:
    void Attach(const std::filesystem::path& databaseFile);
    bool Exec(const char* sql) const;
    sqlite3* db_ = nullptr;
};

}  // namespace engine
