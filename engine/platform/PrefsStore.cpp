#include "engine/platform/PrefsStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/platform/BoundedFile.h"
#include "engine/platform/DurableFiles.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Written into the file header so that another program's database at our path is recognised
// and moved aside instead of being filled with our table.
constexpr int kApplicationId = 0x4d525046;  // "MRPF"
// Several games on one data directory each hold the write lock for a few milliseconds per
// change, but on a loaded machine a holder can be descheduled or wait on a sync for much
// longer, and several waiters race for the lock each time it is let go. Ten seconds is far more
// than a running game ever holds it; a write that still gives up is kept in memory and retried
// with the next change (which then waits only briefly, so a game that holds the lock for ever
// costs one pause, not one per change).
constexpr std::chrono::milliseconds kDefaultLockWait{10000};
constexpr std::chrono::milliseconds kLockWaitAfterGivingUp{100};
std::chrono::milliseconds lockWait = kDefaultLockWait;

// Opening can find the file busy without the busy handler being asked (another game creating
// the fresh store or recovering its log); such an open is tried again this many times, within
// the lock wait.
constexpr int kOpenAttempts = 20;

enum class StoredType : int { Int = 1, Float = 2, String = 3 };

// `value` has no declared type on purpose: such a column keeps what is bound (integer, real
// or text) without converting it, e.g. the string "12" stays a string.
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
    " WITHOUT ROWID;"
    "PRAGMA application_id = 1297240134;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
static_assert(kApplicationId == 1297240134);

constexpr std::array<const char*, 3> kCompanionSuffixes = {"-wal", "-shm", "-journal"};

bool IsDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += std::string(suffix);
    return result;
}

std::string Quoted(const fs::path& file) {
    return "'" + file.string() + "'";
}

// Runs a statement with no parameters and returns the first column of its first row.
int QueryText(sqlite3* db, const char* sql, std::string& firstColumn) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    if (rc != SQLITE_OK) return sqlite3_extended_errcode(db);
    rc = sqlite3_step(raw);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        firstColumn = text ? text : "";
    }
    const int code =
        (rc == SQLITE_ROW || rc == SQLITE_DONE) ? SQLITE_OK : sqlite3_extended_errcode(db);
    sqlite3_finalize(raw);
    return code;
}

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // A default-constructed view has no data pointer, and a null pointer would bind SQL NULL.
    sqlite3_bind_text(statement, index, text.data() ? text.data() : "",
                      static_cast<int>(text.size()), SQLITE_STATIC);
}

// SQLite must not see a file that is plainly not ours: opening it can delete a companion
// (it drops a -journal it cannot use, and a -wal next to an empty file), and a bad file's
// companions are to be kept with it. A file in SQLite's format goes to SQLite as it is: a
// -journal next to it is then an interrupted transaction, which SQLite rolls back (and
// removes) before our check, as crash recovery should. Returns why the file is unusable.
std::optional<std::string> ScreenFile(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    const auto size = fs::file_size(file, ec);
    if (ec) return std::nullopt;
    if (size == 0) {
        // An empty file is a valid empty database, unless a write-ahead log with content lies
        // next to it: then the file was truncated and the log may hold the last data.
        const auto walSize = fs::file_size(WithSuffix(file, "-wal"), ec);
        if (!ec && walSize > 0) return "empty file next to a non-empty write-ahead log";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;                        // let SQLite report what is wrong
    static constexpr char kMagic[] = "SQLite format 3";  // 16 bytes with the terminating NUL
    char header[sizeof kMagic] = {};
    in.read(header, sizeof header);
    if (in.gcount() != static_cast<std::streamsize>(sizeof header) ||
        !std::equal(header, header + sizeof header, kMagic)) {
        return "not a database file";
    }
    return std::nullopt;
}

struct MoveResult {
    fs::path aside;
    std::string error;  // empty on success
};

// Renames the file and its companions to "<file>.corrupt-<unix time>[-n]<suffix>" in the
// same directory. The bad file is evidence of what went wrong, so it is never deleted.
MoveResult MoveAside(const fs::path& file) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const std::string stamp =
        ".corrupt-" + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
    MoveResult result;
    std::error_code ec;
    for (int n = 0;; ++n) {
        result.aside = WithSuffix(file, stamp + (n == 0 ? "" : "-" + std::to_string(n)));
        bool taken = fs::exists(result.aside, ec);
        for (const char* suffix : kCompanionSuffixes) {
            taken = taken || fs::exists(WithSuffix(result.aside, suffix), ec);
        }
        if (!taken) break;
        if (n == 1000) {
            result.error = "no free name next to it";
            return result;
        }
    }
    fs::rename(file, result.aside, ec);
    if (ec) {
        result.error = ec.message();
        return result;
    }
    // A companion left behind would be applied to (or deleted by) the fresh store, so any
    // failure here means the path must not be reused in this run.
    for (const char* suffix : kCompanionSuffixes) {
        const fs::path companion = WithSuffix(file, suffix);
        if (!fs::exists(companion, ec)) continue;
        fs::rename(companion, WithSuffix(result.aside, suffix), ec);
        if (ec) {
            result.error = "could not move " + Quoted(companion) + ": " + ec.message();
            return result;
        }
    }
    return result;
}

// An absolute path can never be taken for ":memory:" or a "file:" URI.
std::string SqliteLocation(const fs::path& file) {
    std::error_code ec;
    fs::path absolute = fs::absolute(file, ec);
    return (ec ? fs::path("./") / file : absolute).string();
}

std::string SnapshotUri(const fs::path& file) {
    std::error_code ec;
    const std::string path = fs::absolute(file, ec).string();
    std::string uri = "file:";
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0xf];
        }
    }
    return uri + "?immutable=1";
}

// The tables the game makes in its file: the settings, the scheduled notifications (which
// share the file) and SQLite's own bookkeeping for them. Sets `found` to the first other
// schema object ("a trigger 'x'"), empty when there is none.
int ForeignSchemaObject(sqlite3* db, std::string& found) {
    static constexpr std::string_view kOwnTables[] = {"prefs", "notification_channels",
                                                      "notifications", "sqlite_sequence"};
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, name FROM sqlite_master", -1, &raw, nullptr) !=
        SQLITE_OK) {
        return sqlite3_extended_errcode(db);
    }
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW && found.empty()) {
        const auto* typeText = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        const auto* nameText = reinterpret_cast<const char*>(sqlite3_column_text(raw, 1));
        const std::string_view type = typeText ? typeText : "";
        const std::string_view name = nameText ? nameText : "";
        // An index SQLite made for a primary key or a unique column.
        if (type == "index" && name.substr(0, 17) == "sqlite_autoindex_") continue;
        if (type == "table" &&
            std::find(std::begin(kOwnTables), std::end(kOwnTables), name) != std::end(kOwnTables))
            continue;
        found = "a";
        found += (type == "index" ? "n " : " ");
        found += std::string(type) + " '" + std::string(name) + "'";
    }
    const int code =
        (rc == SQLITE_ROW || rc == SQLITE_DONE) ? SQLITE_OK : sqlite3_extended_errcode(db);
    sqlite3_finalize(raw);
    return code;
}

}  // namespace

// SQLite's own waiting sleeps up to 100 ms between looks, so a waiter that slept through the
// moment the lock was free loses it to one that looked more often: under load one game could
// lose many times in a row. Looking every few milliseconds gives each waiter its chance.
int PrefsStore::WaitForLock(void* context, int attempt) {
    auto& wait = *static_cast<LockWait*>(context);
    const auto now = std::chrono::steady_clock::now();
    if (attempt == 0) wait.start = now;
    if (now - wait.start >= wait.limit) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(attempt < 10 ? 1 : 3));
    return 1;
}

void PrefsStore::SetLockWait(std::chrono::milliseconds wait) {
    lockWait = wait;
}

void PrefsStore::DatabaseCloser::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

void PrefsStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

std::unique_ptr<PrefsStore> PrefsStore::Open(const fs::path& file) {
    IgnoreFileSizeSignal();
    std::unique_ptr<PrefsStore> store(new PrefsStore());
    store->file_ = file;

    const auto inMemory = [&](const std::string& why) {
        Log::Warning("prefs: " + why + "; settings are kept in memory for this run");
        store->writeFailureLogged_ = true;
        return std::move(store);
    };
    // A directory whose entries cannot be looked at (no permission, a symlink loop) would
    // fail every later step with less clear words.
    std::error_code ec;
    if (file.has_parent_path()) {
        static_cast<void>(fs::status(file.parent_path(), ec));
        if (ec && ec != std::errc::no_such_file_or_directory)
            return inMemory("cannot check the data directory " + Quoted(file.parent_path()) + " (" +
                            ec.message() + ")");
        fs::create_directories(file.parent_path(), ec);
        // Failing to create the directories shows up as a failure to open below.
    }
    // Opening a FIFO would block forever and a device is no settings file; neither is moved
    // aside, since it is not ours to move.
    const fs::file_status status = fs::status(file, ec);
    if (ec && ec != std::errc::no_such_file_or_directory)
        return inMemory("cannot check " + Quoted(file) + " (" + ec.message() + ")");
    if (fs::exists(status) && !fs::is_regular_file(status))
        return inMemory(Quoted(file) + " is not a regular file");
    // SQLite opens the companions without looking: a FIFO there would block it for ever.
    for (const char* suffix : kCompanionSuffixes) {
        const fs::path companion = WithSuffix(file, suffix);
        if (const std::string why = CheckFileToOpen(companion); !why.empty())
            return inMemory(Quoted(companion) + " " + why);
    }

    std::string reason;
    AttachResult result = AttachResult::Unusable;
    if (auto damage = ScreenFile(file)) {
        reason = *damage;
    } else {
        // Another game creating the same fresh store, or recovering its log, at this moment:
        // once it is done the file opens normally.
        const auto deadline = std::chrono::steady_clock::now() + lockWait;
        for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
            result = store->Attach(SqliteLocation(file), Access::ReadWrite, reason);
            if (result != AttachResult::Unavailable || !store->lastBusy_ ||
                std::chrono::steady_clock::now() >= deadline)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5 * (attempt + 1)));
        }
    }

    if (result == AttachResult::Unusable) {
        const MoveResult moved = MoveAside(file);
        if (!moved.error.empty()) {
            Log::Warning("prefs: " + Quoted(file) + " is not a usable settings file (" + reason +
                         ") and could not be moved aside (" + moved.error +
                         "); settings are kept in memory for this run");
            store->writeFailureLogged_ = true;
            return store;
        }
        store->movedAside_ = moved.aside;
        Log::Warning("prefs: " + Quoted(file) + " is not a usable settings file (" + reason +
                     "); moved it to " + Quoted(moved.aside) + " and started with empty settings");
        std::string freshReason;
        if (store->Attach(SqliteLocation(file), Access::ReadWrite, freshReason) !=
            AttachResult::Attached) {
            Log::Warning("prefs: cannot create " + Quoted(file) + " (" + freshReason +
                         "); settings are kept in memory and saved once the file can be "
                         "written");
            store->writeFailureLogged_ = true;
            store->reopen_ = true;
        }
        return store;
    }

    if (result == AttachResult::Unavailable) {
        // A file we may read but not write (read-only file or directory) still gives the
        // player their settings; the first change then fails and is logged like any other.
        // Each change then tries to open the file for writing again, so a disk that was full
        // at start (or a lock held for long) costs nothing once it has passed.
        store->reopen_ = true;
        std::string readOnlyReason;
        if (store->Attach(SqliteLocation(file), Access::ReadOnly, readOnlyReason) ==
            AttachResult::Attached) {
            return store;
        }
        // Without a write-ahead log next to it the file alone is complete, so it can be read
        // as an unchanging snapshot even where SQLite cannot set up its shared index.
        // An empty log (left by a failed attempt to open for writing, say on a full disk)
        // holds nothing.
        std::error_code walError;
        const auto walSize = fs::file_size(WithSuffix(file, "-wal"), walError);
        const bool hasLog =
            walError ? walError != std::errc::no_such_file_or_directory : walSize > 0;
        if (!hasLog && store->Attach(SnapshotUri(file), Access::ReadOnlySnapshot, readOnlyReason) ==
                           AttachResult::Attached) {
            return store;
        }
        Log::Warning("prefs: cannot open " + Quoted(file) + " (" + reason +
                     "); settings are kept in memory and saved once the file can be written");
        store->writeFailureLogged_ = true;
    }
    return store;
}

void PrefsStore::IgnoreFileSizeSignal() {
#ifdef SIGXFSZ
    // Past the process's file-size limit a write raises this signal, whose default kills the
    // game; ignored, the write fails with EFBIG and is handled like a full disk. A handler
    // someone else installed is left alone.
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, nullptr);
    }
#endif
}

std::unique_ptr<PrefsStore> PrefsStore::OpenInMemory() {
    std::unique_ptr<PrefsStore> store(new PrefsStore());
    std::string reason;
    if (store->Attach(":memory:", Access::ReadWrite, reason) != AttachResult::Attached) {
        throw std::runtime_error("prefs: cannot create an in-memory store: " + reason);
    }
    return store;
}

PrefsStore::~PrefsStore() {
    // Last chance for changes that an earlier failed write left in memory.
    if (!unsynced_.empty() || unsyncedDeleteAll_) Flush();
}

PrefsStore::AttachResult PrefsStore::Attach(const std::string& location, Access access,
                                            std::string& reason) {
    const int flags = (access == Access::ReadWrite ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                                                   : SQLITE_OPEN_READONLY) |
                      (access == Access::ReadOnlySnapshot ? SQLITE_OPEN_URI : 0) |
                      SQLITE_OPEN_NOMUTEX;
    sqlite3* raw = nullptr;
    lastBusy_ = false;
    const bool readOnly = access != Access::ReadWrite;
    const int openCode = sqlite3_open_v2(location.c_str(), &raw, flags, nullptr);
    std::unique_ptr<sqlite3, DatabaseCloser> db(raw);
    if (openCode != SQLITE_OK) {
        reason = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(openCode);
        return AttachResult::Unavailable;
    }
    sqlite3_extended_result_codes(raw, 1);
    // Closing the last connection normally checkpoints the write-ahead log into the file and
    // deletes it; a file we are about to move aside must keep its bytes and its log.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    lockWait_.limit = lockWait;
    sqlite3_busy_handler(raw, WaitForLock, &lockWait_);
    // The file may have been edited by someone else: nothing stored in it runs code of its
    // own (triggers, views, functions called from the schema). Objects the game did not make
    // are refused below; these settings make sure none of them can act meanwhile.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);

    const auto fail = [&](int code) {
        reason = sqlite3_errmsg(raw);
        const int primary = code & 0xff;
        lastBusy_ = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
        return IsDamage(code) ? AttachResult::Unusable : AttachResult::Unavailable;
    };

    std::string text;
    if (int code = QueryText(raw, "PRAGMA quick_check", text); code != SQLITE_OK) {
        return fail(code);
    }
    if (text != "ok") {
        reason = "integrity check failed: " + text;
        return AttachResult::Unusable;
    }
    if (int code = QueryText(raw, "SELECT count(*) FROM sqlite_master", text); code != SQLITE_OK) {
        return fail(code);
    }
    const bool fresh = text == "0";
    if (int code = QueryText(raw, "PRAGMA application_id", text); code != SQLITE_OK) {
        return fail(code);
    }
    if (!fresh && text != std::to_string(kApplicationId)) {
        reason = "a database of another program";
        return AttachResult::Unusable;
    }
    if (fresh && readOnly) {
        reason = "empty and read-only";
        return AttachResult::Unavailable;
    }
    if (!fresh) {
        std::string foreign;
        if (int code = ForeignSchemaObject(raw, foreign); code != SQLITE_OK) return fail(code);
        if (!foreign.empty()) {
            reason = "holds " + foreign + " the game did not make";
            return AttachResult::Unusable;
        }
    }

    if (!readOnly) {
        // Durability: write-ahead log with synchronous=FULL syncs the log on every commit, so
        // a change is on disk when its setter returns, and a kill or power loss at any point
        // leaves the last committed state. A rollback journal with FULL would be as safe but
        // costs several syncs per commit (journal, file, directory) on the main thread, where
        // the log needs one. If the mode cannot be changed (read-only file), the old one stays
        // and writes fail later, which is handled like any failed write.
        QueryText(raw, "PRAGMA journal_mode=WAL", text);
        QueryText(raw, "PRAGMA synchronous=FULL", text);
    }
    if (fresh) {
        char* message = nullptr;
        if (const int code = sqlite3_exec(raw, kCreateSchema, nullptr, nullptr, &message);
            code != SQLITE_OK) {
            reason = message ? message : "cannot create the table";
            const int primary = sqlite3_extended_errcode(raw) & 0xff;
            lastBusy_ = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
            sqlite3_free(message);
            if (!sqlite3_get_autocommit(raw)) {
                sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
            }
            return AttachResult::Unavailable;
        }
    }

    // Preparing against the table doubles as the schema check: a table without these
    // columns or without a unique key fails here.
    const auto prepare = [&](const char* sql, Statement& out) {
        sqlite3_stmt* statement = nullptr;
        const int code =
            sqlite3_prepare_v3(raw, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        out.reset(statement);
        return code == SQLITE_OK ? SQLITE_OK : sqlite3_extended_errcode(raw);
    };
    Statement select, upsert, remove, removeAll, begin, commit, rollback;
    for (auto [sql, out] : std::initializer_list<std::pair<const char*, Statement*>>{
             {"SELECT type, value FROM prefs WHERE key = ?1", &select},
             {"INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) ON CONFLICT(key) DO UPDATE"
              " SET type = excluded.type, value = excluded.value",
              &upsert},
             {"DELETE FROM prefs WHERE key = ?1", &remove},
             {"DELETE FROM prefs", &removeAll},
             {"BEGIN IMMEDIATE", &begin},
             {"COMMIT", &commit},
             {"ROLLBACK", &rollback}}) {
        if (int code = prepare(sql, *out); code != SQLITE_OK) {
            reason = std::string("unusable prefs table: ") + sqlite3_errmsg(raw);
            return (IsDamage(code) || (code & 0xff) == SQLITE_ERROR) ? AttachResult::Unusable
                                                                     : AttachResult::Unavailable;
        }
    }

    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    select_ = std::move(select);
    upsert_ = std::move(upsert);
    delete_ = std::move(remove);
    deleteAll_ = std::move(removeAll);
    begin_ = std::move(begin);
    commit_ = std::move(commit);
    rollback_ = std::move(rollback);
    db_ = std::move(db);
    readOnly_ = readOnly;
    return AttachResult::Attached;
}

namespace {
// What a stored row holds, for the message about a row the game cannot have written:
// "text 'abc' recorded as an int".
std::string DescribeRow(sqlite3_stmt* statement) {
    std::string shown;
    switch (sqlite3_column_type(statement, 1)) {
        case SQLITE_INTEGER:
            shown = "the integer " + std::to_string(sqlite3_column_int64(statement, 1));
            break;
        case SQLITE_FLOAT: {
            char text[32];
            std::snprintf(text, sizeof text, "%g", sqlite3_column_double(statement, 1));
            shown = std::string("the real ") + text;
            break;
        }
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
            std::string value(text ? text : "",
                              static_cast<size_t>(sqlite3_column_bytes(statement, 1)));
            constexpr size_t kShownChars = 40;
            if (value.size() > kShownChars) value = value.substr(0, kShownChars) + "...";
            for (char& c : value)
                if (static_cast<unsigned char>(c) < 0x20) c = '?';
            shown = "text '" + value + "'";
            break;
        }
        case SQLITE_BLOB:
            shown = "a blob of " + std::to_string(sqlite3_column_bytes(statement, 1)) + " bytes";
            break;
        default:
            shown = "NULL";
            break;
    }
    switch (sqlite3_column_int(statement, 0)) {
        case static_cast<int>(StoredType::Int):
            return shown + " recorded as an int";
        case static_cast<int>(StoredType::Float):
            return shown + " recorded as a float";
        case static_cast<int>(StoredType::String):
            return shown + " recorded as a string";
        default:
            return shown + " of unknown type " + std::to_string(sqlite3_column_int(statement, 0));
    }
}
}  // namespace

std::optional<PrefsStore::Value> PrefsStore::Lookup(std::string_view key) const {
    if (auto it = unsynced_.find(key); it != unsynced_.end()) return it->second;
    if (unsyncedDeleteAll_ || !db_) return std::nullopt;

    sqlite3_stmt* statement = select_.get();
    BindText(statement, 1, key);
    std::optional<Value> result;
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        const int type = sqlite3_column_int(statement, 0);
        const int storage = sqlite3_column_type(statement, 1);
        if (type == static_cast<int>(StoredType::Int) && storage == SQLITE_INTEGER) {
            const sqlite3_int64 number = sqlite3_column_int64(statement, 1);
            if (number >= std::numeric_limits<int>::min() &&
                number <= std::numeric_limits<int>::max()) {
                result = static_cast<int>(number);
            }
        } else if (type == static_cast<int>(StoredType::Float)) {
            if (storage == SQLITE_NULL) {
                // SQLite stores a bound NaN as NULL.
                result = std::numeric_limits<float>::quiet_NaN();
            } else if (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER) {
                const double number = sqlite3_column_double(statement, 1);
                // Converting a finite double beyond the float range is undefined.
                if (!std::isfinite(number) ||
                    std::fabs(number) <= std::numeric_limits<float>::max()) {
                    result = static_cast<float>(number);
                }
            }
        } else if (type == static_cast<int>(StoredType::String) && storage == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
            result = std::string(text ? text : "",
                                 static_cast<size_t>(sqlite3_column_bytes(statement, 1)));
        }
        if (!result) result = Unreadable{DescribeRow(statement)};
    } else if (rc != SQLITE_DONE && !readFailureLogged_) {
        readFailureLogged_ = true;
        Log::Warning("prefs: cannot read " + Quoted(file_) + " (" + sqlite3_errmsg(db_.get()) +
                     "); using default values");
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return result;
}

bool PrefsStore::HasKey(std::string_view key) const {
    return Lookup(key).has_value();
}

void PrefsStore::NoteUnreadable(std::string_view key, const std::optional<Value>& value,
                                const std::string& shownDefault) const {
    const auto* unreadable = value ? std::get_if<Unreadable>(&*value) : nullptr;
    if (!unreadable || !outOfRangeLogged_.emplace(key).second) return;
    Log::Warning("prefs: stored '" + std::string(key) + "' is " + unreadable->shown +
                 ", not a value the game writes; using " + shownDefault);
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    const auto value = Lookup(key);
    const int* number = value ? std::get_if<int>(&*value) : nullptr;
    if (!number) NoteUnreadable(key, value, std::to_string(defaultValue));
    return number ? *number : defaultValue;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto value = Lookup(key);
    const float* number = value ? std::get_if<float>(&*value) : nullptr;
    if (!number) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(defaultValue));
        NoteUnreadable(key, value, text);
    }
    return number ? *number : defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto value = Lookup(key);
    std::string* text = value ? std::get_if<std::string>(&*value) : nullptr;
    if (!text) NoteUnreadable(key, value, "'" + std::string(defaultValue) + "'");
    return text ? std::move(*text) : std::string(defaultValue);
}

namespace {
template <class T>
std::string Shown(T value) {
    if constexpr (std::is_same_v<T, int>) {
        return std::to_string(value);
    } else {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        return text;
    }
}
}  // namespace

int PrefsStore::GetIntInRange(std::string_view key, int defaultValue, int min, int max) const {
    const int value = GetInt(key, defaultValue);
    if (value >= min && value <= max) return value;
    if (outOfRangeLogged_.emplace(key).second) {
        Log::Warning("prefs: stored '" + std::string(key) + "' is " + Shown(value) + ", outside " +
                     Shown(min) + " to " + Shown(max) + "; using " + Shown(defaultValue));
    }
    return defaultValue;
}

float PrefsStore::GetFloatInRange(std::string_view key, float defaultValue, float min,
                                  float max) const {
    const float value = GetFloat(key, defaultValue);
    if (value >= min && value <= max) return value;  // false for NaN
    if (outOfRangeLogged_.emplace(key).second) {
        Log::Warning("prefs: stored '" + std::string(key) + "' is " + Shown(value) + ", outside " +
                     Shown(min) + " to " + Shown(max) + "; using " + Shown(defaultValue));
    }
    return defaultValue;
}

void PrefsStore::SetInt(std::string_view key, int value) {
    Change(key, Value(value));
}

void PrefsStore::SetFloat(std::string_view key, float value) {
    Change(key, Value(value));
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    Change(key, Value(std::string(value)));
}

void PrefsStore::DeleteKey(std::string_view key) {
    Change(key, std::nullopt);
}

void PrefsStore::DeleteAll() {
    unsynced_.clear();
    unsyncedDeleteAll_ = true;
    Flush();
}

void PrefsStore::Change(std::string_view key, std::optional<Value> value) {
    unsynced_.insert_or_assign(std::string(key), std::move(value));
    Flush();
}

void PrefsStore::Atomically(const std::function<void()>& body) {
    if (inTransaction_) {
        body();
        return;
    }
    if (reopen_) Reopen();
    bool begun = false;
    if (db_ && !readOnly_) {
        // Waits for the lock like any write; the reads in `body` then see the latest values.
        lockWait_.limit = lockGaveUp_ ? kLockWaitAfterGivingUp : lockWait;
        begun = sqlite3_step(begin_.get()) == SQLITE_DONE;
        const int primary = sqlite3_extended_errcode(db_.get()) & 0xff;
        lockGaveUp_ = !begun && (primary == SQLITE_BUSY || primary == SQLITE_LOCKED);
        sqlite3_reset(begin_.get());
    }
    struct End {
        PrefsStore& store;
        bool begun;
        ~End() {
            store.inTransaction_ = false;
            store.Flush(begun);
        }
    } end{*this, begun};
    inTransaction_ = true;
    body();
}

namespace {
// With MASKRUN_TRACE_SAVES set, each write to the file is announced on stderr before it begins
// ("store-trace: begin <keys>") and after it ends, unbuffered, so that a test killing the game
// can tell whether its kill landed inside a save and which keys that save wrote.
bool TracingSaves() {
    static const bool tracing = std::getenv("MASKRUN_TRACE_SAVES") != nullptr;
    return tracing;
}

void WriteTrace(const std::string& line) {
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(2, line.data() + done, line.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}
}  // namespace

PrefsStore::SaveTrace::SaveTrace(const PrefsStore& store)
    : on(TracingSaves() && !store.file_.empty()) {
    if (!on) return;
    std::string line = "store-trace: begin";
    for (const auto& entry : store.unsynced_)
        line += " " + entry.first;
    WriteTrace(line + "\n");
}

PrefsStore::SaveTrace::~SaveTrace() {
    if (on) WriteTrace("store-trace: end\n");
}

// Opens the file for writing again after Open could only read it (or not open it at all).
// A path that has meanwhile become something else than a settings file is left alone.
bool PrefsStore::Reopen() {
    if (!CheckFileToOpen(file_).empty()) return false;
    for (const char* suffix : kCompanionSuffixes)
        if (!CheckFileToOpen(WithSuffix(file_, suffix)).empty()) return false;
    if (ScreenFile(file_)) return false;
    std::string reason;
    if (Attach(SqliteLocation(file_), Access::ReadWrite, reason) != AttachResult::Attached)
        return false;
    reopen_ = false;
    return true;
}

// Writes every change not yet on disk in one transaction, so a change that failed earlier is
// saved together with the next one and the file never holds a later change without the earlier.
// `begun`: the transaction was opened by Atomically.
bool PrefsStore::Flush(bool begun) {
    if (inTransaction_) return true;  // saved when the transaction ends
    const bool pending = !unsynced_.empty() || unsyncedDeleteAll_;
    if (!begun && !pending) return true;
    if (!begun && reopen_) Reopen();
    if (!db_) {
        NoteWriteFailure("no settings file");
        return false;
    }
    sqlite3* db = db_.get();
    std::string failure;
    int failureCode = SQLITE_OK;
    lockWait_.limit = lockGaveUp_ ? kLockWaitAfterGivingUp : lockWait;
    const auto run = [&](sqlite3_stmt* statement) {
        const int rc = sqlite3_step(statement);
        if (rc != SQLITE_DONE && failure.empty()) {
            failure = sqlite3_errmsg(db);
            failureCode = sqlite3_extended_errcode(db) & 0xff;
        }
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return rc == SQLITE_DONE;
    };

    SaveTrace trace(*this);
    bool ok = begun || run(begin_.get());
    if (ok && unsyncedDeleteAll_) ok = run(deleteAll_.get());
    for (auto it = unsynced_.begin(); ok && it != unsynced_.end(); ++it) {
        const auto& [key, value] = *it;
        if (!value) {
            BindText(delete_.get(), 1, key);
            ok = run(delete_.get());
            continue;
        }
        sqlite3_stmt* statement = upsert_.get();
        BindText(statement, 1, key);
        if (const int* number = std::get_if<int>(&*value)) {
            sqlite3_bind_int(statement, 2, static_cast<int>(StoredType::Int));
            sqlite3_bind_int(statement, 3, *number);
        } else if (const float* real = std::get_if<float>(&*value)) {
            sqlite3_bind_int(statement, 2, static_cast<int>(StoredType::Float));
            sqlite3_bind_double(statement, 3, *real);
        } else {
            sqlite3_bind_int(statement, 2, static_cast<int>(StoredType::String));
            BindText(statement, 3, std::get<std::string>(*value));
        }
        ok = run(statement);
    }
    if (ok) ok = run(commit_.get());

    lockGaveUp_ = !ok && (failureCode == SQLITE_BUSY || failureCode == SQLITE_LOCKED);
    if (!ok) {
        // Some errors (disk full, I/O) end the transaction by themselves; others leave it open.
        if (!sqlite3_get_autocommit(db)) run(rollback_.get());
        NoteWriteFailure(failure);
        return false;
    }
    unsynced_.clear();
    unsyncedDeleteAll_ = false;
    if (!file_.empty()) DurableFiles::Persist();
    return true;
}

void PrefsStore::NoteWriteFailure(std::string_view reason) {
    writeFailed_ = true;
    if (writeFailureLogged_) return;
    writeFailureLogged_ = true;
    const std::string where = file_.empty() ? std::string("the in-memory store") : Quoted(file_);
    Log::Warning("prefs: cannot save to " + where + " (" + std::string(reason) +
                 "); changes are kept in memory and retried with the next change");
}

}  // namespace engine
