#pragma once
// The game's persistent key-value settings (int, float or string per key) in one SQLite file.
// Every change is on disk when the setter returns; a bad file or a failing disk never stops the
// game.
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Main thread only: no locking.
class PrefsStore {
public:
    // Opens or creates the store file, creating its parent directories. A file that is not a
    // usable store (not a database, damaged, another program's database) is moved aside to
    // "<file>.corrupt-<unix time>" together with its -wal/-shm/-journal companions, one warning
    // is logged, and a fresh empty store takes its place. When the file cannot be opened for
    // writing, the store reads it read-only; when it cannot be opened at all (or a bad file
    // cannot be moved), the store keeps everything in memory for this run and says so in one
    // warning. So in practice this never throws; std::runtime_error would mean that not even
    // the in-memory fallback could be made.
    // A data directory that cannot be checked (no permission, a symlink loop) and a store path
    // that is not a regular file (a FIFO, a device, a directory) are not opened: one warning,
    // and the settings are kept in memory. Opening also makes the process ignore SIGXFSZ, so
    // that a write past the file-size limit fails like a full disk instead of killing the game.
    static std::unique_ptr<PrefsStore> Open(const std::filesystem::path& file);
    static std::unique_ptr<PrefsStore> OpenInMemory();
    // Ignores SIGXFSZ unless a handler is installed (done by Open; the app calls it at start).
    static void IgnoreFileSizeSignal();
    // How long a write waits for the lock another game on the same file holds (10 s), from the
    // next write of every store on. After a write gave up, the next ones wait 100 ms until one
    // passes.
    static void SetLockWait(std::chrono::milliseconds wait);
    ~PrefsStore();

    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // A key holding another type than the one asked for reads as the default, as does an
    // absent key. HasKey is true whatever the type. A stored value the game cannot have
    // written (text, a real, NULL or a blob where an integer belongs, an integer beyond int)
    // is logged once per key and read as the default, like a value out of its range.
    bool HasKey(std::string_view key) const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    // A stored value read back with the range its use needs: a value outside `min` to `max`
    // (a damaged or tampered store) is logged once per key and read as the default; the stored
    // value is left as it is until the game sets the key again.
    int GetIntInRange(std::string_view key, int defaultValue, int min, int max) const;
    float GetFloatInRange(std::string_view key, float defaultValue, float min, float max) const;

    // Each change is committed and synced before returning. If the write fails, the change is
    // kept in memory (reads see it), retried together with the next change and once more when
    // the store closes; only the first failure of a store is logged. Never throws.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Runs `body`, whose reads and changes form one transaction: the store's write lock is
    // held from the first read, so another game on the same file cannot change a value
    // between this one reading it and writing it back (a level-up or a payment read, raised
    // and stored). Changes inside are saved together when `body` returns (or throws); nested
    // calls join the outer one. When the lock cannot be had, `body` still runs and its
    // changes are kept and retried like any failed write.
    void Atomically(const std::function<void()>& body);

    const std::filesystem::path& File() const { return file_; }  // empty for in-memory
    bool WriteFailed() const { return writeFailed_; }            // some write has failed
    // True while the file is open for writing (not read-only, not in memory).
    bool Writable() const { return db_ && !readOnly_; }
    // Where a bad file found at Open was moved to.
    std::optional<std::filesystem::path> MovedAsideFile() const { return movedAside_; }

private:
    // A stored row the game cannot have written, described for the log.
    struct Unreadable {
        std::string shown;
    };
    using Value = std::variant<int, float, std::string, Unreadable>;
    struct DatabaseCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;
    enum class AttachResult { Attached, Unusable, Unavailable };

    PrefsStore() = default;

    // ReadOnlySnapshot reads a "file:...?immutable=1" location: the only way to read a file in
    // write-ahead-log mode when its shared-memory index cannot be created (read-only folder).
    enum class Access { ReadWrite, ReadOnly, ReadOnlySnapshot };

    AttachResult Attach(const std::string& location, Access access, std::string& reason);
    std::optional<Value> Lookup(std::string_view key) const;
    void Change(std::string_view key, std::optional<Value> value);
    bool Flush(bool begun = false);
    // Announces a write on stderr while it lasts, when MASKRUN_TRACE_SAVES is set.
    struct SaveTrace {
        explicit SaveTrace(const PrefsStore& store);
        ~SaveTrace();
        bool on;
    };
    bool Reopen();
    void NoteWriteFailure(std::string_view reason);
    // Logs (once per key) a stored row the game cannot have written.
    void NoteUnreadable(std::string_view key, const std::optional<Value>& value,
                        const std::string& shownDefault) const;

    std::filesystem::path file_;
    // The busy handler's state; the store never moves, so SQLite may keep its address.
    struct LockWait {
        std::chrono::steady_clock::time_point start;
        std::chrono::milliseconds limit{0};
    };
    static int WaitForLock(void* context, int attempt);
    LockWait lockWait_;
    bool lockGaveUp_ = false;  // the last write gave up waiting for the lock
    // Declared before the statements so that they are finalized before the database closes.
    std::unique_ptr<sqlite3, DatabaseCloser> db_;
    Statement select_, upsert_, delete_, deleteAll_, begin_, commit_, rollback_;

    // Changes not yet on disk: a value, or nullopt for a deleted key. unsyncedDeleteAll_ means
    // that everything on disk counts as deleted.
    std::map<std::string, std::optional<Value>, std::less<>> unsynced_;
    bool unsyncedDeleteAll_ = false;

    // Open fell back to reading (read-only, a snapshot, or memory) for a reason that may pass
    // (a full disk, a lock): each write first tries to open the file for writing again.
    bool reopen_ = false;
    bool readOnly_ = false;
    bool inTransaction_ = false;
    bool lastBusy_ = false;  // the last Attach failed on a lock another connection held

    bool writeFailed_ = false;
    bool writeFailureLogged_ = false;
    mutable bool readFailureLogged_ = false;
    mutable std::set<std::string, std::less<>> outOfRangeLogged_;
    std::optional<std::filesystem::path> movedAside_;
};

}  // namespace engine
