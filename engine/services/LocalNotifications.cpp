/*
 * Stores notification channels and scheduled notifications as rows of two SQLite tables and reads
 * them back as structs or as a text listing. Both constructors end in Attach, which opens the
 * connection and creates the tables that the other methods rely on. Queries with parameters or
 * results go through a Statement local to one method, the rest through Exec. A channel has to be
 * registered before Schedule accepts a notification for it.
 */
#include "engine/services/LocalNotifications.h"

#include <sqlite3.h>

#include <ctime>

#include "engine/core/Log.h"
#include "engine/platform/PrefsStore.h"

namespace engine {

namespace {

// Owns one prepared statement for a scope. If preparing fails, s stays null: binding to it then
// only returns an error code and finalizing it does nothing, but callers test s before stepping.
// Parameters count from 1, columns from 0.
struct Statement {
    sqlite3_stmt* s = nullptr;
    Statement(sqlite3* db, const char* sql) {
        if (db) sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    }
    ~Statement() { sqlite3_finalize(s); }
    void Text(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so v need not outlive the call. Length -1
        // reads up to the first zero byte.
        sqlite3_bind_text(s, i, v.c_str(), -1, SQLITE_TRANSIENT);
    }
    std::string Column(int i) const {
        const auto* t = sqlite3_column_text(s, i);
        // A NULL column gives a null pointer, which std::string must not be built from. The text
        // is copied because SQLite's pointer lasts only until the next step or finalize.
        return t ? reinterpret_cast<const char*>(t) : "";
    }
};

// For example, 60 gives "1970-01-01 00:01:00 UTC".
std::string Utc(int64_t unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &tm);
    return buf;
}

}  // namespace

// The game's store is open already: its file is in the store's format, or the store runs in
// memory and so do the notifications.
LocalNotifications::LocalNotifications(Runtime& runtime) {
    Attach(runtime.Prefs().Writable() ? runtime.Prefs().File() : std::filesystem::path());
}

// A tool (`maskrun notifications`) opening the data directory by itself opens the store first,
// so that a file it finds is checked (and a bad one moved aside) and a file it creates is the
// game's own store, as a game started later expects, not a database without the store's table.
LocalNotifications::LocalNotifications(const std::filesystem::path& databaseFile) {
    if (databaseFile.empty()) {
        Attach(databaseFile);
        return;
    }
    const auto store = PrefsStore::Open(databaseFile);
    // An empty path makes Attach use memory when the store cannot write the file.
    Attach(store->Writable() ? databaseFile : std::filesystem::path());
}

void LocalNotifications::Attach(const std::filesystem::path& databaseFile) {
    const std::string location = databaseFile.empty() ? ":memory:" : databaseFile.string();
    if (sqlite3_open_v2(location.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        Log::Warning("notifications: cannot open " + location + "; keeping them in memory");
        // SQLite usually hands back a handle even when opening fails, and it has to be closed
        // before db_ is reused.
        sqlite3_close(db_);
        db_ = nullptr;
        sqlite3_open(":memory:", &db_);
    }
    // The store holds its own connection to the same file.
    sqlite3_busy_timeout(db_, 2000);
    // Creating a table can already meet a lock held by the store's connection, so the busy timeout
    // of 2 seconds is set before this. IF NOT EXISTS keeps the rows of earlier runs.
    Exec(
        "CREATE TABLE IF NOT EXISTS notification_channels (id TEXT PRIMARY KEY, name TEXT "
        "NOT NULL, importance INTEGER NOT NULL, description TEXT NOT NULL)");
    // AUTOINCREMENT counts from 1 and does not reuse ids of deleted rows: after 1 to 3 are
    // cancelled, the next is 4. This leaves 0 free as Schedule's failure result.
    Exec(
        "CREATE TABLE IF NOT EXISTS notifications (id INTEGER PRIMARY KEY AUTOINCREMENT, title "
        "TEXT NOT NULL, body TEXT NOT NULL, fire_time INTEGER NOT NULL, small_icon TEXT NOT "
        "NULL, large_icon TEXT NOT NULL, channel TEXT NOT NULL)");
}

LocalNotifications::~LocalNotifications() {
    // sqlite3_close refuses while statements are open; each Statement here ends with its method,
    // so none is left.
    sqlite3_close(db_);
}

bool LocalNotifications::Exec(const char* sql) const {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
    Log::Warning(std::string("notifications: ") + (error ? error : "database error"));
    // SQLite allocated the message, so its own free function releases it; null is allowed.
    sqlite3_free(error);
    return false;
}

bool LocalNotifications::RegisterChannel(const NotificationChannel& c) {
    // Registering an id again overwrites the other three fields in place instead of failing on the
    // primary key.
    Statement st(db_,
                 "INSERT INTO notification_channels (id, name, importance, description) VALUES "
                 "(?, ?, ?, ?) ON CONFLICT(id) DO UPDATE SET name = excluded.name, importance = "
                 "excluded.importance, description = excluded.description");
    st.Text(1, c.id);
    st.Text(2, c.name);
    sqlite3_bind_int(st.s, 3, c.importance);
    st.Text(4, c.description);
    if (st.s && sqlite3_step(st.s) == SQLITE_DONE) return true;
    Log::Warning("notifications: cannot register channel '" + c.id + "': " + sqlite3_errmsg(db_));
    return false;
}

int64_t LocalNotifications::Schedule(const std::string& title, const std::string& text,
                                     std::chrono::system_clock::time_point fireTime,
                                     const std::string& smallIcon, const std::string& largeIcon,
                                     const std::string& channel) {
    bool known = false;
    // The list comes from the database, so a channel registered in an earlier run counts when the
    // file is in use.
    for (const auto& c : Channels())
        known = known || c.id == channel;
    if (!known) {
        // A phone drops a notification sent on a channel it does not know; say so here.
        Log::Warning("notifications: channel '" + channel + "' is not registered; '" + title +
                     "' not scheduled");
        return 0;
    }
    Statement st(db_,
                 "INSERT INTO notifications (title, body, fire_time, small_icon, large_icon, "
                 "channel) VALUES (?, ?, ?, ?, ?, ?)");
    st.Text(1, title);
    st.Text(2, text);
    // The cast drops fractions: 10.9 seconds is stored as 10. A time in the past is accepted as it
    // is.
    sqlite3_bind_int64(
        st.s, 3,
        std::chrono::duration_cast<std::chrono::seconds>(fireTime.time_since_epoch()).count());
    st.Text(4, smallIcon);
    st.Text(5, largeIcon);
    st.Text(6, channel);
    if (!st.s || sqlite3_step(st.s) != SQLITE_DONE) {
        Log::Warning(std::string("notifications: cannot schedule: ") + sqlite3_errmsg(db_));
        return 0;
    }
    // The id column is the table's rowid, and this value is kept per connection, so inserts by the
    // store's own connection do not change it.
    return sqlite3_last_insert_rowid(db_);
}

bool LocalNotifications::CancelAll() {
    // Channels stay registered, and an already empty table counts as success.
    return Exec("DELETE FROM notifications");
}

std::vector<NotificationChannel> LocalNotifications::Channels() const {
    std::vector<NotificationChannel> out;
    Statement st(db_,
                 "SELECT id, name, importance, description FROM notification_channels ORDER BY id");
    while (st.s && sqlite3_step(st.s) == SQLITE_ROW) {
        // The braces fill the struct by position, so the SELECT's column order and the field order
        // must change together.
        out.push_back({st.Column(0), st.Column(1), sqlite3_column_int(st.s, 2), st.Column(3)});
    }
    return out;
}

std::vector<LocalNotification> LocalNotifications::Scheduled() const {
    std::vector<LocalNotification> out;
    Statement st(db_,
                 "SELECT id, title, body, fire_time, small_icon, large_icon, channel FROM "
                 "notifications ORDER BY fire_time, id");
    while (st.s && sqlite3_step(st.s) == SQLITE_ROW) {
        // Filled by position as in Channels. Notifications due in the same second come in the
        // order they were scheduled.
        out.push_back({sqlite3_column_int64(st.s, 0), st.Column(1), st.Column(2),
                       sqlite3_column_int64(st.s, 3), st.Column(4), st.Column(5), st.Column(6)});
    }
    return out;
}

std::string LocalNotifications::Listing() const {
    std::string s = "channels:\n";
    const auto channels = Channels();
    if (channels.empty()) s += "  (none)\n";
    for (const auto& c : channels) {
        s += "  " + c.id + "  \"" + c.name + "\"  importance " + std::to_string(c.importance) +
             "  \"" + c.description + "\"\n";
    }
    s += "notifications:\n";
    const auto list = Scheduled();
    if (list.empty()) s += "  (none)\n";
    for (const auto& n : list) {
        // A row reads, for example: #4  1970-01-01 00:01:00 UTC  [daily]  "Title": "Text"  icons
        // small, large.
        s += "  #" + std::to_string(n.id) + "  " + Utc(n.fireTime) + "  [" + n.channel + "]  \"" +
             n.title + "\": \"" + n.text + "\"  icons " + n.smallIcon + ", " + n.largeIcon + "\n";
    }
    return s;
}

}  // namespace engine
