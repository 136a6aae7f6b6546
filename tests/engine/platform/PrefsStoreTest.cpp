/*
 * Exercises a key-value settings store kept in an SQLite file, for the most part by driving it
 * against real files in a temporary directory. The usual path is to open, write, close by dropping
 * the pointer and open again, so that what is checked came from disk and not from memory. Around
 * that, helpers kill a child while it writes, cap the file size to imitate a full disk, hold the
 * database lock or plant damaged files, while a log capture counts the messages. The file-size
 * limit and the lock wait apply to the whole process, so they are put back before the checks that
 * need normal writes.
 */
#include "engine/platform/PrefsStore.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A fresh directory per test, removed afterwards (permissions restored first).
class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        // Process id, counter and random number together keep apart test processes running at
        // once, several directories in one process, and leftovers of an earlier process that had
        // the same id.
        path_ = fs::temp_directory_path() /
                ("maskrun-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
                 "-" + std::to_string(std::random_device{}()));
        fs::create_directories(path_);
    }
    ~TempDir() {
        // The error_code overloads report filesystem errors without throwing from the destructor.
        // Owner rights are added first because a test that took away write permission may have
        // returned early, and remove_all could not empty such a directory.
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    // Two copies would both remove the same directory, the first one while the other is still in
    // use.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& Path() const { return path_; }
    fs::path operator/(const fs::path& name) const { return path_ / name; }

private:
    fs::path path_;
};

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncation means a second call on the same path leaves only the new bytes. The stream is flushed
// and closed on return, before the caller opens the file.
void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The C++ standard fixes the sequence of mt19937, so the same count and seed give the same bytes.
// A test can therefore generate the expected content again instead of keeping a copy.
std::string RandomBytes(size_t count, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes)
        c = static_cast<char>(rng() & 0xff);
    return bytes;
}

// Appends to the file name itself, where operator/ would add a path component: prefs.db with
// "-wal" gives prefs.db-wal, the name SQLite derives for its write-ahead log.
fs::path WithSuffix(const fs::path& file, const std::string& suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

// Runs SQL on the file with a plain connection, as another program (or a second instance)
// would.
void ExecRaw(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
    // sqlite3_exec allocates the error text, so it goes back through sqlite3_free, which accepts
    // the null pointer left after a successful call.
    sqlite3_free(message);
    sqlite3_close(db);
}

// --- Values ---------------------------------------------------------------------------------

TEST(PrefsStore, RoundTripsEveryTypeAcrossReopen) {
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    const std::vector<std::pair<std::string, int>> ints = {
        {"zero", 0}, {"negative", -17}, {"min", INT_MIN}, {"max", INT_MAX}};
    // These floats show up a lossy conversion: 0.1f has no exact binary form, so a short decimal
    // could change it, and denorm_min turns into 0 if it is flushed. Negative zero compares equal
    // to 0, which is why the sign bit is checked separately below.
    const std::vector<std::pair<std::string, float>> floats = {
        {"tenth", 0.1f},
        {"negativeZero", -0.0f},
        {"infinity", std::numeric_limits<float>::infinity()},
        {"denormal", std::numeric_limits<float>::denorm_min()},
        {"largest", std::numeric_limits<float>::max()}};
    // Quotes and SQL in keys and values would break a statement built by pasting them in. The
    // 100000-character value is larger than SQLite's biggest page of 65536 bytes, so it has to be
    // stored across several pages.
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"empty", ""},
        {"quotes", "it's \"quoted\""},
        {"injection", "'); DROP TABLE prefs; --"},
        {"unicode", "m\u00e4sk \u2603 \U0001F3C3"},
        {"long", std::string(100000, 'x')},
        {"", "value under the empty key"},
        {"key with 'quotes'; DROP TABLE prefs; --", "odd key"},
        {"\u00fcnicode key", "unicode key"}};

    {
        auto store = PrefsStore::Open(file);
        for (const auto& [key, value] : ints)
            store->SetInt(key, value);
        for (const auto& [key, value] : floats)
            store->SetFloat(key, value);
        for (const auto& [key, value] : strings)
            store->SetString(key, value);
        // NaN stays out of the list above because it does not compare equal even to itself. It is
        // also a value that SQLite turns into NULL when bound as a real, so its return after
        // reopening needs a check of its own.
        store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        EXPECT_FALSE(store->WriteFailed());
    }
    auto store = PrefsStore::Open(file);
    EXPECT_EQ(store->File(), file);
    EXPECT_FALSE(store->MovedAsideFile());
    // The defaults 99, 99.0f and "?" differ from all the stored values, so a lost row cannot pass
    // for a match.
    for (const auto& [key, value] : ints)
        EXPECT_EQ(store->GetInt(key, 99), value) << key;
    for (const auto& [key, value] : floats) {
        const float read = store->GetFloat(key, 99.0f);
        EXPECT_EQ(read, value) << key;
        EXPECT_EQ(std::signbit(read), std::signbit(value)) << key;
    }
    for (const auto& [key, value] : strings)
        EXPECT_EQ(store->GetString(key, "?"), value) << key;
    EXPECT_TRUE(std::isnan(store->GetFloat("nan", 1.0f)));
}

TEST(PrefsStore, KeysAreExactAndCaseSensitive) {
    auto store = PrefsStore::OpenInMemory();
    // The three keys differ in case or by a trailing space only. If the key column ignored case or
    // keys were trimmed, a later write would replace an earlier one and the first read would no
    // longer give 1.
    store->SetInt("Volume", 1);
    store->SetInt("volume", 2);
    store->SetInt("volume ", 3);
    EXPECT_EQ(store->GetInt("Volume"), 1);
    EXPECT_EQ(store->GetInt("volume"), 2);
    EXPECT_EQ(store->GetInt("volume "), 3);
    EXPECT_FALSE(store->HasKey("VOLUME"));
}

TEST(PrefsStore, MissingAndMismatchedKeysReadTheDefault) {
    auto store = PrefsStore::OpenInMemory();
    EXPECT_TRUE(store->File().empty());
    store->SetInt("int", 5);
    store->SetFloat("float", 2.5f);
    store->SetString("string", "12");

    EXPECT_FALSE(store->HasKey("absent"));
    EXPECT_EQ(store->GetInt("absent", 42), 42);
    EXPECT_EQ(store->GetFloat("absent", 4.5f), 4.5f);
    EXPECT_EQ(store->GetString("absent", "fallback"), "fallback");

    for (const char* key : {"int", "float", "string"})
        EXPECT_TRUE(store->HasKey(key)) << key;
    // A getter gives the stored value only when the recorded type matches too; there is no
    // conversion. The int 5 reads neither as 5.0f nor as "5", although HasKey, which looks at the
    // key alone, finds it.
    EXPECT_EQ(store->GetFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(store->GetString("int", "d"), "d");
    EXPECT_EQ(store->GetInt("float", -1), -1);
    EXPECT_EQ(store->GetString("float", "d"), "d");
    EXPECT_EQ(store->GetInt("string", -1), -1);  // "12" is a string, not a number
    EXPECT_EQ(store->GetFloat("string", -1.0f), -1.0f);

    // Setting another type replaces the value and its type.
    store->SetString("int", "now text");
    EXPECT_EQ(store->GetInt("int", -1), -1);
    EXPECT_EQ(store->GetString("int"), "now text");
}

TEST(PrefsStoreReadBack, ValuesOutsideTheirRangeReadAsTheDefaultAndAreLoggedOncePerKey) {
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    {
        auto store = PrefsStore::Open(file);
        store->SetInt("level", -5);
        store->SetInt("huge", INT_MAX);
        store->SetInt("fine", 7);
        store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store->SetFloat("speed", 1e30f);
        store->SetString("text", "12");
    }
    // The capture starts after the writes, so it holds just the messages of the reopened store.
    // The eight reads below give four lines: 'level' is read twice but reported once, and 'fine',
    // 'text' and 'absent' cause no message.
    LogCapture log;
    auto store = PrefsStore::Open(file);
    EXPECT_EQ(store->GetIntInRange("level", 1, 1, INT_MAX), 1);
    EXPECT_EQ(store->GetIntInRange("level", 1, 1, INT_MAX), 1);
    EXPECT_EQ(store->GetIntInRange("huge", 30, 0, 86400), 30);
    EXPECT_EQ(store->GetIntInRange("fine", 1, 0, 7), 7) << "the edge is inside";
    EXPECT_EQ(store->GetIntInRange("text", 3, 0, 100), 3) << "another type reads as the default";
    EXPECT_EQ(store->GetIntInRange("absent", 4, 0, 100), 4);
    // NaN makes every ordered comparison false, so a check written as "below the minimum or above
    // the maximum" would let it through. The default is expected here as for any other value
    // outside the range.
    EXPECT_EQ(store->GetFloatInRange("nan", 1.0f, 0.5f, 3.0f), 1.0f);
    EXPECT_EQ(store->GetFloatInRange("speed", 1.0f, 0.5f, 3.0f), 1.0f);
    const std::vector<std::string> expected = {
        "prefs: stored 'level' is -5, outside 1 to 2147483647; using 1",
        "prefs: stored 'huge' is 2147483647, outside 0 to 86400; using 30",
        "prefs: stored 'nan' is nan, outside 0.5 to 3; using 1",
        "prefs: stored 'speed' is 1e+30, outside 0.5 to 3; using 1"};
    ASSERT_EQ(log.Lines().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NE(log.Lines()[i].find(expected[i]), std::string::npos) << log.Lines()[i];
    EXPECT_EQ(store->GetInt("level"), -5) << "the stored value is left until the game sets it";
}

// Rows planted by hand: what a damaged or tampered file can hold where the game wrote an int,
// a float or a string. Each is logged once, read as the default and left on disk until the
// game sets the key again.
TEST(PrefsStoreReadBack, RowsOfAWrongStorageTypeAreLoggedAndReadAsTheDefault) {
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    // This write makes the file with the store's own table. The temporary store is destroyed at
    // the end of the statement, so its connection is closed before raw SQL changes the file.
    PrefsStore::Open(file)->SetInt("fine", 3);
    // The columns are key, type and value, and the messages below show the type codes: 1 for an
    // int, 2 for a float, 3 for a string, with 9 standing for none. The value of 'wide' is 2 to
    // the power of 33, too large for a 32-bit int, though SQLite stores it as an ordinary integer.
    ExecRaw(file,
            "INSERT INTO prefs VALUES('text', 1, 'abc'), ('real', 1, 2.5), ('null', 1, NULL),"
            " ('blob', 1, x'0001'), ('wide', 1, 8589934592), ('floatText', 2, 'x'),"
            " ('stringNumber', 3, 12), ('unknownType', 9, 1);");
    // The read is a function because getter and default vary from row to row. It takes the store
    // as const, so remembering which keys were reported has to work from const getters as well.
    struct Case {
        const char* key;
        std::function<bool(const PrefsStore&)> readsTheDefault;
        const char* message;
    };
    const Case cases[] = {
        {"text", [](const PrefsStore& s) { return s.GetInt("text", 4) == 4; },
         "stored 'text' is text 'abc' recorded as an int, not a value the game writes; using 4"},
        {"real", [](const PrefsStore& s) { return s.GetIntInRange("real", 1, 1, 9) == 1; },
         "stored 'real' is the real 2.5 recorded as an int"},
        {"null", [](const PrefsStore& s) { return s.GetInt("null", 1) == 1; },
         "stored 'null' is NULL recorded as an int"},
        {"blob", [](const PrefsStore& s) { return s.GetInt("blob", 1) == 1; },
         "stored 'blob' is a blob of 2 bytes recorded as an int"},
        {"wide", [](const PrefsStore& s) { return s.GetInt("wide", 1) == 1; },
         "stored 'wide' is the integer 8589934592 recorded as an int"},
        {"floatText", [](const PrefsStore& s) { return s.GetFloat("floatText", 1.5f) == 1.5f; },
         "stored 'floatText' is text 'x' recorded as a float, not a value the game writes; "
         "using 1.5"},
        {"stringNumber",
         [](const PrefsStore& s) { return s.GetString("stringNumber", "d") == "d"; },
         "stored 'stringNumber' is the integer 12 recorded as a string"},
        {"unknownType", [](const PrefsStore& s) { return s.GetInt("unknownType", 2) == 2; },
         "stored 'unknownType' is the integer 1 of unknown type 9"},
    };
    auto store = PrefsStore::Open(file);
    for (const Case& c : cases) {
        // A new capture for each case starts the count at zero. The second read has to give the
        // default again without a second line.
        LogCapture log;
        EXPECT_TRUE(c.readsTheDefault(*store)) << c.key;
        EXPECT_TRUE(c.readsTheDefault(*store)) << c.key;
        EXPECT_TRUE(store->HasKey(c.key)) << c.key;
        ASSERT_EQ(log.Lines().size(), 1u) << c.key << ": logged once per key";
        EXPECT_NE(log.Lines()[0].find(c.message), std::string::npos) << log.Lines()[0];
    }
    LogCapture quiet;
    EXPECT_EQ(store->GetInt("fine"), 3);
    EXPECT_EQ(store->GetString("fine", "d"), "d") << "another type the game wrote reads quietly";
    EXPECT_TRUE(quiet.Lines().empty());

    store->SetInt("text", 6);  // the game's own value replaces the bad row
    // Closing first makes sure that the 6 below is read from the file. The new store does not know
    // what the old one reported, so reading 'null' logs it again, and that is the one line
    // expected at the end.
    store.reset();
    LogCapture reopenedLog;
    auto reopened = PrefsStore::Open(file);
    EXPECT_EQ(reopened->GetInt("text"), 6);
    EXPECT_EQ(reopened->GetInt("null", 8), 8) << "rows the game did not set are left as they are";
    EXPECT_EQ(reopenedLog.Lines().size(), 1u);
}

TEST(PrefsStore, DeletesPersist) {
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    {
        auto store = PrefsStore::Open(file);
        store->SetInt("keep", 1);
        store->SetInt("drop", 2);
        store->SetString("alsoKeep", "x");
        store->DeleteKey("drop");
        // Deleting a key that does not exist has to be accepted quietly and leave the other rows
        // alone.
        store->DeleteKey("neverSet");
        EXPECT_FALSE(store->HasKey("drop"));
    }
    {
        auto store = PrefsStore::Open(file);
        EXPECT_FALSE(store->HasKey("drop"));
        EXPECT_EQ(store->GetInt("keep"), 1);
        EXPECT_EQ(store->GetString("alsoKeep"), "x");
        // The clear covers what was there before it and nothing later: after reopening,
        // 'afterClear' must be present while 'keep' and 'alsoKeep' stay gone.
        store->DeleteAll();
        EXPECT_FALSE(store->HasKey("keep"));
        store->SetInt("afterClear", 3);
    }
    auto store = PrefsStore::Open(file);
    EXPECT_FALSE(store->HasKey("keep"));
    EXPECT_FALSE(store->HasKey("alsoKeep"));
    EXPECT_EQ(store->GetInt("afterClear"), 3);
}

TEST(PrefsStore, ReadsSeeChangesMadeByAnotherConnection) {
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    auto store = PrefsStore::Open(file);
    store->SetInt("score", 1);
    // The store is still open and wrote 1 itself, so a value cached at that write would give 1
    // below. Reading 2 requires a look at the database.
    ExecRaw(file, "UPDATE prefs SET value = 2 WHERE key = 'score'");
    EXPECT_EQ(store->GetInt("score"), 2);
}

TEST(PrefsStore, CreatesParentDirectories) {
    TempDir dir;
    // TempDir makes only the top directory, so Open has to create both "a" and "b".
    const fs::path file = dir / "a" / "b" / "prefs.db";
    {
        auto store = PrefsStore::Open(file);
        store->SetInt("x", 7);
        EXPECT_FALSE(store->WriteFailed());
    }
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(PrefsStore::Open(file)->GetInt("x"), 7);
}

// --- Durability under a kill ----------------------------------------------------------------

// Forks a child that opens the store and calls write(store, i) for i = 0, 1, ..., reporting i
// through a pipe after each call returns. The parent kills it after `killAfter` reports and
// returns the last reported i (reports still in the pipe count: they were acknowledged).
int RunChildAndKill(const fs::path& file, int killAfter,
                    const std::function<void(PrefsStore&, int32_t)>& write) {
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "pipe failed";
        return -1;
    }
    // The pipe is made before the fork so that both processes share it, and each then closes the
    // end it does not use. If the parent kept its write end open, read would not report the end of
    // the pipe after the child's death, and the loop would wait for the poll timeout.
    const pid_t pid = ::fork();
    if (pid < 0) {
        ADD_FAILURE() << "fork failed";
        return -1;
    }
    if (pid == 0) {
        ::close(fds[0]);
        // The child must not return or let an exception out, since it would then carry on inside
        // the test runner it was copied from. Leaving through _exit also skips the exit handlers
        // inherited from the parent, and the codes 3, 4 and 5 tell the endings apart in the
        // status.
        try {
            auto store = PrefsStore::Open(file);
            for (int32_t i = 0; i < 1000000; ++i) {
                write(*store, i);
                // The report goes out only after the write has returned, so a number the parent
                // reads stands for a finished write. Four bytes are below the size up to which
                // POSIX makes pipe writes atomic, so a report arrives whole or not at all.
                if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(3);
            }
        } catch (...) {
            ::_exit(4);
        }
        ::_exit(5);  // ran out of writes before being killed
    }
    ::close(fds[1]);
    int last = -1;
    int received = 0;
    bool killed = false;
    for (;;) {
        // The ten-second limit keeps a stuck child from hanging the whole test. poll also returns
        // when the other end is closed, and the read below then finds the end of the pipe.
        pollfd pfd{fds[0], POLLIN, 0};
        if (::poll(&pfd, 1, 10000) <= 0) {
            ADD_FAILURE() << "child stopped reporting";
            break;
        }
        int32_t ack = 0;
        const ssize_t n = ::read(fds[0], &ack, sizeof ack);
        if (n != sizeof ack) break;  // end of pipe: the child is gone
        EXPECT_EQ(ack, last + 1);
        last = ack;
        // Reading goes on after the kill until the pipe is drained. With killAfter at 60 the
        // signal follows report 59, but the child may have got as far as 63 before it died, and
        // then 63 is the value to return.
        if (++received == killAfter && !killed) {
            ::kill(pid, SIGKILL);
            killed = true;
        }
    }
    ::close(fds[0]);
    // The loop can end without the kill, after a timeout or when the child left early. The signal
    // makes sure that the waitpid below returns, and waitpid also clears the dead child from the
    // process table.
    if (!killed) ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(killed) << "child ended early, status " << status;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    return last;
}

// Round and index form the key, such as "1/42", so a later round adds rows without overwriting
// those of earlier ones, which can then be checked again.
std::string IntKey(int round, int i) {
    return std::to_string(round) + "/" + std::to_string(i);
}

TEST(PrefsStoreDurability, EveryAcknowledgedWriteSurvivesAKill) {
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    // Each round starts from the file the previous kill left behind (with its log).
    for (int round = 0; round < 3; ++round) {
        // The kills follow 60, 85 and 110 reports. The value depends on i alone, so the parent can
        // work it out again after the kill: i = 3 is the int 18, i = 4 the float 1.0 and i = 5 the
        // string "value '5'".
        const int last = RunChildAndKill(file, 60 + 25 * round, [round](PrefsStore& store, int i) {
            const std::string key = IntKey(round, i);
            switch (i % 3) {
                case 0:
                    store.SetInt(key, i * 7 - 3);
                    break;
                case 1:
                    store.SetFloat(key, static_cast<float>(i) * 0.25f);
                    break;
                default:
                    store.SetString(key, "value '" + std::to_string(i) + "'");
                    break;
            }
        });
        ASSERT_GE(last, 0);

        LogCapture log;
        // Opening has to recover from the log of the killed process. That counts as a normal
        // start, so no file is moved aside and nothing is logged.
        auto store = PrefsStore::Open(file);
        EXPECT_FALSE(store->MovedAsideFile()) << "round " << round;
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
        int missing = 0;
        for (int i = 0; i <= last; ++i) {
            const std::string key = IntKey(round, i);
            bool ok = false;
            switch (i % 3) {
                case 0:
                    // INT_MIN here and -1.0f below are values the child does not write, so a row
                    // that is gone cannot match by way of its default.
                    ok = store->GetInt(key, INT_MIN) == i * 7 - 3;
                    break;
                case 1:
                    ok = store->GetFloat(key, -1.0f) == static_cast<float>(i) * 0.25f;
                    break;
                default:
                    ok = store->GetString(key) == "value '" + std::to_string(i) + "'";
                    break;
            }
            if (!ok) ++missing;
        }
        EXPECT_EQ(missing, 0) << "round " << round << ", last acknowledged " << last;
        // The write after the last report may or may not have landed; later ones never ran.
        EXPECT_FALSE(store->HasKey(IntKey(round, last + 2)));
        for (int earlier = 0; earlier < round; ++earlier) {
            EXPECT_TRUE(store->HasKey(IntKey(earlier, 0))) << "round " << earlier << " lost";
        }
    }
}

TEST(PrefsStoreDurability, OverwrittenKeyKeepsTheLastAcknowledgedValue) {
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    const int last = RunChildAndKill(file, 150, [](PrefsStore& store, int i) {
        store.SetInt("counter", i);
        store.SetString("label", "run " + std::to_string(i));
    });
    ASSERT_GE(last, 0);

    auto store = PrefsStore::Open(file);
    EXPECT_FALSE(store->MovedAsideFile());
    // Each step makes two writes before its report, so the kill can fall between them: the counter
    // may hold last + 1 while the label still says last. Either value is accepted for each key on
    // its own, but anything older would be an acknowledged write that was lost.
    const int counter = store->GetInt("counter", -1);
    EXPECT_GE(counter, last);
    EXPECT_LE(counter, last + 1);
    const std::string label = store->GetString("label");
    EXPECT_TRUE(label == "run " + std::to_string(last) ||
                label == "run " + std::to_string(last + 1))
        << label << ", last acknowledged " << last;
}

// --- Recovery from a bad file ---------------------------------------------------------------

// A real store file holding k0..k(count-1), closed cleanly.
void MakeRealStore(const fs::path& file, int count) {
    // With 200 characters to a value, 200 rows hold about 40 kB, so cutting such a file in half
    // takes away real content. The store is closed on return, which callers rely on before they
    // edit the file.
    auto store = PrefsStore::Open(file);
    for (int i = 0; i < count; ++i) {
        store->SetString("k" + std::to_string(i),
                         std::string(200, static_cast<char>('a' + i % 26)));
    }
}

// One way to spoil a store: make builds the file at the given path, and movedAside tells whether
// Open should rename it or use it as it stands. The name becomes part of a test name, so it has to
// be unique and made of letters, digits or underscores.
struct BadFileCase {
    const char* name;
    std::function<void(const fs::path& file)> make;
    bool movedAside;
};

// GoogleTest finds this function through the type of its argument and prints the case by name;
// without it a failure would show the struct as raw bytes.
void PrintTo(const BadFileCase& badFile, std::ostream* out) {
    *out << badFile.name;
}

// EmptyFile is the only case that stays in place, because SQLite takes a file of zero length for a
// new database. Cases built with MakeRealStore contain k0 before they are spoiled, so a later look
// for k0 tells a fresh store from one that kept old content.
const BadFileCase kBadFileCases[] = {
    {"RandomBytes", [](const fs::path& file) { WriteBytes(file, RandomBytes(8192, 1)); }, true},
    {"TextFile", [](const fs::path& file) { WriteBytes(file, "volume=3\nmusic=on\n"); }, true},
    {"TruncatedDatabase",
     [](const fs::path& file) {
         // The header at the start of the file survives the cut, so a check of the first bytes
         // alone would accept this file.
         MakeRealStore(file, 200);
         fs::resize_file(file, fs::file_size(file) / 2);
     },
     true},
    {"OnlyTheHeaderOfADatabase",
     [](const fs::path& file) {
         MakeRealStore(file, 1);
         // An SQLite header is 100 bytes long, so 60 bytes keep the signature at the start but not
         // the complete header.
         fs::resize_file(file, 60);
     },
     true},
    {"DatabaseOfAnotherProgram",
     [](const fs::path& file) {
         // This is a sound database without a prefs table. Creating the table in it would mix
         // settings into data that belongs to something else, so it is moved aside like a damaged
         // file.
         ExecRaw(file,
                 "CREATE TABLE scores(name TEXT, points INTEGER);"
                 "INSERT INTO scores VALUES('a', 1);");
     },
     true},
    {"PrefsTableWithWrongColumns",
     [](const fs::path& file) {
         MakeRealStore(file, 1);
         ExecRaw(file, "DROP TABLE prefs; CREATE TABLE prefs(name TEXT, data);");
     },
     true},
    {"RandomBytesWithCompanions",
     [](const fs::path& file) {
         WriteBytes(file, RandomBytes(4096, 2));
         // SQLite ties these files to the database by name alone. If they stayed behind when
         // prefs.db was moved, they would lie next to the new prefs.db as though they were its log
         // and journal.
         WriteBytes(WithSuffix(file, "-wal"), RandomBytes(5000, 3));
         WriteBytes(WithSuffix(file, "-journal"), RandomBytes(3000, 4));
     },
     true},
    {"TruncatedDatabaseWithLiveLog",
     [](const fs::path& file) {
         // Copy the file and its write-ahead log while a store has uncheckpointed changes.
         const fs::path source = WithSuffix(file, ".source");
         MakeRealStore(source, 200);
         // The store has to stay open during the copies: closing the last connection writes the
         // log back into the database and deletes it, and there would be no "-wal" file left to
         // copy.
         auto store = PrefsStore::Open(source);
         store->SetInt("k0", 1);
         fs::copy_file(source, file);
         fs::copy_file(WithSuffix(source, "-wal"), WithSuffix(file, "-wal"));
         fs::resize_file(file, fs::file_size(file) / 2);
     },
     true},
    {"EmptyFileNextToALog",
     [](const fs::path& file) {
         WriteBytes(file, "");
         WriteBytes(WithSuffix(file, "-wal"), RandomBytes(4096, 5));
     },
     true},
    {"EmptyFile", [](const fs::path& file) { WriteBytes(file, ""); }, false},
    // Schema objects the game never makes: a trigger that would run (here for ever) on the
    // first save, a view, an index on an expression, a table of its own.
    {"TriggerOnThePrefsTable",
     [](const fs::path& file) {
         MakeRealStore(file, 1);
         // The recursive query has no end condition, so count(*) does not finish. The file has to
         // be turned down on opening, because the first insert would already hang.
         ExecRaw(file,
                 "CREATE TRIGGER spin AFTER INSERT ON prefs BEGIN"
                 " SELECT count(*) FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL"
                 " SELECT i + 1 FROM n) SELECT i FROM n); END;");
     },
     true},
    {"View",
     [](const fs::path& file) {
         MakeRealStore(file, 1);
         ExecRaw(file, "CREATE VIEW everything AS SELECT * FROM prefs;");
     },
     true},
    {"IndexOnAnExpression",
     [](const fs::path& file) {
         MakeRealStore(file, 1);
         ExecRaw(file, "CREATE INDEX byLength ON prefs(length(value));");
     },
     true},
    {"TableOfItsOwn",
     [](const fs::path& file) {
         MakeRealStore(file, 1);
         ExecRaw(file, "CREATE TABLE extra(x);");
     },
     true},
};

// The fixture keeps no state of its own; it gives TEST_P the parameter type, and each run gets one
// entry of the table.
class PrefsStoreRecovery : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(PrefsStoreRecovery, MovesTheBadFileAsideAndStartsEmpty) {
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    GetParam().make(file);
    // The bytes are read before Open, which renames the files. Afterwards they are compared under
    // the new name, where each suffix has to follow as it followed prefs.db.
    std::vector<std::pair<std::string, std::string>> original;  // suffix, bytes
    for (const char* suffix : {"", "-wal", "-journal"}) {
        const fs::path path = WithSuffix(file, suffix);
        if (fs::exists(path)) original.emplace_back(suffix, ReadBytes(path));
    }

    LogCapture log;
    auto store = PrefsStore::Open(file);
    EXPECT_FALSE(store->HasKey("k0"));
    EXPECT_EQ(store->GetInt("k0", 11), 11);
    EXPECT_FALSE(store->WriteFailed());

    if (GetParam().movedAside) {
        const auto aside = store->MovedAsideFile();
        ASSERT_TRUE(aside);
        EXPECT_EQ(aside->parent_path(), file.parent_path());
        // With a start position of 0, rfind can match only at the beginning, which makes this a
        // test for the prefix.
        EXPECT_EQ(aside->filename().string().rfind("prefs.db.corrupt-", 0), 0u) << *aside;
        for (const auto& [suffix, bytes] : original) {
            EXPECT_TRUE(ReadBytes(WithSuffix(*aside, suffix)) == bytes)
                << "bytes of '" << suffix << "' changed";
        }
        // One line has to cover the whole recovery, companions included, and name both the old and
        // the new path so that the former settings can be found.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find(file.string()), std::string::npos) << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find(aside->string()), std::string::npos) << log.Lines()[0];
    } else {
        EXPECT_FALSE(store->MovedAsideFile());
        EXPECT_TRUE(log.Lines().empty());
    }

    // From here the store has to behave like a new one: the write lands under the original name,
    // and the next Open accepts that file without moving or logging anything.
    store->SetInt("fresh", 5);
    EXPECT_FALSE(store->WriteFailed());
    store.reset();
    log.Clear();
    auto reopened = PrefsStore::Open(file);
    EXPECT_FALSE(reopened->MovedAsideFile());
    EXPECT_EQ(reopened->GetInt("fresh"), 5);
    EXPECT_FALSE(reopened->HasKey("k0"));
    EXPECT_TRUE(log.Lines().empty());
}

// The function names each instance after its case, so a failure ends in "/TextFile" and not in a
// running number.
INSTANTIATE_TEST_SUITE_P(PrefsStoreBadFiles, PrefsStoreRecovery, ::testing::ValuesIn(kBadFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrefsStoreRecovery, SecondBadFileGetsItsOwnName) {
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    WriteBytes(file, RandomBytes(4096, 6));
    const auto first = PrefsStore::Open(file)->MovedAsideFile();
    // The second bad file appears moments after the first was moved, so a name taken only from a
    // coarse clock could come out the same and overwrite the first copy. The contents are compared
    // as well as the names.
    WriteBytes(file, RandomBytes(4096, 7));
    const auto second = PrefsStore::Open(file)->MovedAsideFile();
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(ReadBytes(*first), RandomBytes(4096, 6));
    EXPECT_EQ(ReadBytes(*second), RandomBytes(4096, 7));
}

// --- Failing writes -------------------------------------------------------------------------

// Makes every write past `bytes` into any file fail, as a full disk does; works as root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. While the
        // signal is ignored, the write returns an error instead, and SQLite can report it.
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &oldAction_);
        ::getrlimit(RLIMIT_FSIZE, &oldLimit_);
        rlimit limit = oldLimit_;
        // Only the soft limit goes down. An ordinary user cannot raise a hard limit again, so the
        // destructor would be unable to restore it.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit is lifted before the signal handling goes back, so there is no moment in which a
    // write could meet both the low limit and the default action.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &oldLimit_);
        ::sigaction(SIGXFSZ, &oldAction_, nullptr);
    }
    // A copy would lift the limit when it is destroyed, while the original is still meant to hold
    // it.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit oldLimit_{};
    struct sigaction oldAction_ {};
};

TEST(PrefsStoreWriteFailure, FullDiskKeepsValuesAndSavesWithTheNextWrite) {
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    auto store = PrefsStore::Open(file);
    store->SetInt("onDisk", 1);
    store->SetInt("toDelete", 2);

    LogCapture log;
    bool failed = false;
    int a = 0, onDisk = 0;
    float b = 0.0f;
    std::string c;
    bool deletedGone = false;
    {
        // Checked after the limit is lifted, so that failure output cannot be cut off.
        FileSizeLimit full(1);
        // With one byte allowed, none of these changes reaches the file. Reads then have to lay
        // the pending changes over the stored rows: 'a', 'b' and 'c' come from memory, 'toDelete'
        // is hidden although its row is still on disk, and 'onDisk' comes from the file.
        store->SetInt("a", 10);
        store->SetFloat("b", 2.5f);
        store->SetString("c", "kept");
        store->DeleteKey("toDelete");
        failed = store->WriteFailed();
        a = store->GetInt("a");
        b = store->GetFloat("b");
        c = store->GetString("c");
        deletedGone = !store->HasKey("toDelete");
        onDisk = store->GetInt("onDisk");
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, 2.5f);
    EXPECT_EQ(c, "kept");
    EXPECT_TRUE(deletedGone);
    EXPECT_EQ(onDisk, 1);
    // Four changes failed but there is one line, since the trouble is reported once and not for
    // each write.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find(file.string()), std::string::npos) << log.Lines()[0];

    store->SetInt("after", 3);  // the disk has room again: everything pending is saved
    EXPECT_EQ(log.Lines().size(), 1u);
    store.reset();
    auto reopened = PrefsStore::Open(file);
    EXPECT_EQ(reopened->GetInt("a"), 10);
    EXPECT_EQ(reopened->GetFloat("b"), 2.5f);
    EXPECT_EQ(reopened->GetString("c"), "kept");
    EXPECT_FALSE(reopened->HasKey("toDelete"));
    EXPECT_EQ(reopened->GetInt("after"), 3);
    EXPECT_FALSE(reopened->WriteFailed());
}

// A disk that is full when the game starts, empties, fills again while playing and empties
// once more: every change reaches the file once there is room, whether the store existed (it
// opens for reading only) or not (it starts in memory).
TEST(PrefsStoreWriteFailure, ADiskThatFillsAndEmptiesDuringPlayLosesNothing) {
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "existing store" : "no store yet");
        TempDir dir;
        const fs::path file = dir / "prefs.db";
        if (existing) PrefsStore::Open(file)->SetInt("CurrentLevel", 7);
        LogCapture log;
        // Declared outside the blocks so that the same store lives through both full phases; its
        // pending changes have to survive in it until there is room.
        std::unique_ptr<PrefsStore> store;
        bool failedWhileFull = false;
        int levelRead = 0;
        {
            FileSizeLimit full(1);
            store = PrefsStore::Open(file);
            levelRead = store->GetInt("CurrentLevel", 1);
            store->SetInt("CurrentLevel", 8);
            store->SetInt("CurrentCoin", 40);
            failedWhileFull = store->WriteFailed();
        }
        EXPECT_EQ(levelRead, existing ? 7 : 1);
        EXPECT_TRUE(failedWhileFull);
        // The store began read-only or in memory, so this write cannot simply go through the
        // connection it started with. It has to get a writable file first and bring over what was
        // set while the disk was full.
        store->SetInt("CurrentLevel", 9);  // room again: this and everything before are saved
        EXPECT_EQ(PrefsStore::Open(file)->GetInt("CurrentLevel"), 9) << "on disk, not only here";
        {
            FileSizeLimit full(1);
            store->SetString("padding", std::string(100000, 'x'));
            store->SetInt("CurrentCoin", 55);
        }
        store->SetInt("HighScore", 12);
        store.reset();
        auto reopened = PrefsStore::Open(file);
        EXPECT_EQ(reopened->GetInt("CurrentLevel"), 9);
        EXPECT_EQ(reopened->GetInt("CurrentCoin"), 55);
        EXPECT_EQ(reopened->GetString("padding").size(), 100000u);
        EXPECT_EQ(reopened->GetInt("HighScore"), 12);
        // Messages about the full disk are allowed. Only one that says settings last just "for
        // this run" would be wrong, as the values above did reach the file.
        for (const std::string& line : log.Lines())
            EXPECT_EQ(line.find("for this run"), std::string::npos) << "not lost: " << line;
    }
}

TEST(PrefsStoreWriteFailure, DeleteAllThatFailsStillHidesOldValues) {
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    auto store = PrefsStore::Open(file);
    store->SetInt("old", 1);
    LogCapture log;
    bool oldVisible = true;
    int fresh = 0;
    {
        FileSizeLimit full(1);
        // The clear cannot be written, so the row 'old' is still in the file. The store has to
        // keep the clear as a pending change, and in order: if it were applied after 'fresh' on
        // the retry, it would delete the new value too.
        store->DeleteAll();
        store->SetInt("fresh", 2);
        oldVisible = store->HasKey("old");
        fresh = store->GetInt("fresh");
    }
    EXPECT_FALSE(oldVisible);
    EXPECT_EQ(fresh, 2);
    EXPECT_EQ(log.Lines().size(), 1u);
    store.reset();  // closing retries the pending changes
    auto reopened = PrefsStore::Open(file);
    EXPECT_FALSE(reopened->HasKey("old"));
    EXPECT_EQ(reopened->GetInt("fresh"), 2);
}

TEST(PrefsStoreWriteFailure, LockedDatabaseKeepsValuesAndSavesOnClose) {
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    auto store = PrefsStore::Open(file);
    store->SetInt("before", 1);

    // Another instance holding the write lock for longer than a write waits.
    struct ShortLockWait {
        // The wait is set through a static function and so holds for the other stores of the
        // process as well. Putting 10000 ms back in a destructor works even when an ASSERT leaves
        // the test early.
        ShortLockWait() { PrefsStore::SetLockWait(std::chrono::milliseconds(200)); }
        ~ShortLockWait() { PrefsStore::SetLockWait(std::chrono::milliseconds(10000)); }
    } shortWait;
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first
    // statement that needs it. With a write-ahead log readers are not blocked, so 'before' can
    // still be read below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    LogCapture log;
    store->SetInt("x", 1);
    store->SetInt("x", 2);
    store->SetString("y", "why");
    EXPECT_TRUE(store->WriteFailed());
    EXPECT_EQ(store->GetInt("x"), 2);
    EXPECT_EQ(store->GetString("y"), "why");
    EXPECT_EQ(store->GetInt("before"), 1);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find(file.string()), std::string::npos) << log.Lines()[0];

    // The lock has to go before the store is closed, because closing is the last chance to save
    // the pending values. Of the two values set for 'x', the later one must be the one that lands.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store.reset();
    EXPECT_EQ(log.Lines().size(), 1u);
    auto reopened = PrefsStore::Open(file);
    EXPECT_EQ(reopened->GetInt("x"), 2);
    EXPECT_EQ(reopened->GetString("y"), "why");
}

TEST(PrefsStoreWriteFailure, UnopenablePathKeepsValuesForTheRun) {
    TempDir dir;
    // An ordinary file stands where the parent directory should be. Neither the directory nor the
    // store can be created there, and that holds for root too, so no permission check is needed.
    WriteBytes(dir / "notADirectory", "x");
    const fs::path file = dir / "notADirectory" / "prefs.db";

    LogCapture log;
    auto store = PrefsStore::Open(file);
    EXPECT_EQ(store->File(), file);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find(file.string()), std::string::npos) << log.Lines()[0];
    EXPECT_FALSE(store->MovedAsideFile());
    EXPECT_FALSE(store->HasKey("a"));

    store->SetInt("a", 1);
    store->SetString("b", "bee");
    // Without a file, memory has to follow the order of the changes by itself: 'a' is set and then
    // deleted, so it must be missing afterwards, while the store still counts as failed.
    store->DeleteKey("a");
    store->SetFloat("c", 0.5f);
    EXPECT_TRUE(store->WriteFailed());
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetString("b"), "bee");
    EXPECT_EQ(store->GetFloat("c"), 0.5f);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(ReadBytes(dir / "notADirectory"), "x");
}

// Permissions do not stop root, so these run only as an ordinary user.
TEST(PrefsStoreWriteFailure, ReadOnlyDirectoryStillReadsTheSettings) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores directory permissions";
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    PrefsStore::Open(file)->SetInt("saved", 4);
    // Read and execute rights let the file be found and opened, but nothing new can be created in
    // the directory. SQLite needs its companion files there to write, so saving fails even though
    // prefs.db itself may be writable.
    fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);

    LogCapture log;
    {
        auto store = PrefsStore::Open(file);
        EXPECT_EQ(store->GetInt("saved"), 4);
        store->SetInt("saved", 5);
        store->SetInt("other", 6);
        EXPECT_TRUE(store->WriteFailed());
        EXPECT_EQ(store->GetInt("saved"), 5);
        EXPECT_EQ(store->GetInt("other"), 6);
    }
    EXPECT_EQ(log.Lines().size(), 1u);
    // The rights come back only after the store was closed, so its last attempt to save failed as
    // well. The file still holds 4, and the 5 existed for that run only.
    fs::permissions(dir.Path(), fs::perms::owner_all);
    EXPECT_EQ(PrefsStore::Open(file)->GetInt("saved"), 4);
}

TEST(PrefsStoreWriteFailure, BadFileThatCannotBeMovedIsLeftAlone) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores directory permissions";
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    const std::string bytes = RandomBytes(4096, 8);
    WriteBytes(file, bytes);
    // Renaming a file needs write permission on its directory, not on the file. As the bad file
    // cannot be moved, the store has to leave it alone and keep its values in memory, and the
    // bytes are compared at the end to prove that.
    fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);

    LogCapture log;
    auto store = PrefsStore::Open(file);
    EXPECT_FALSE(store->MovedAsideFile());
    store->SetInt("a", 1);
    EXPECT_TRUE(store->WriteFailed());
    EXPECT_EQ(store->GetInt("a"), 1);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find(file.string()), std::string::npos) << log.Lines()[0];
    fs::permissions(dir.Path(), fs::perms::owner_all);
    EXPECT_EQ(ReadBytes(file), bytes);
}

// --- A hostile environment ------------------------------------------------------------------

// Runs `body` in a child process and returns its wait status: for what changes the process
// itself (signal dispositions, limits) or needs several processes at once.
int InChild(const std::function<int()>& body) {
    // The result of body becomes the exit code, so it should be a small number, and _exit keeps
    // the child from running on into the rest of the test program. A failed EXPECT inside body
    // would not reach the parent; the return value has to carry the outcome.
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

TEST(PrefsStoreEnvironment, PathsThatCannotHoldAStoreRunInMemoryWithOneMessage) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo.db").c_str(), 0600), 0);
    fs::create_directories(dir / "folder.db");
    // The link points to itself, so resolving it ends in an error that says neither "exists" nor
    // "does not exist". The store has to report the failed check and not treat the directory as
    // merely absent.
    fs::create_symlink(dir / "loop", dir / "loop");  // a directory whose status has no answer
    // SQLite opens the companions of the file by itself, without looking at them first.
    for (const char* companion : {"wal.db-wal", "journal.db-journal", "shm.db-shm"})
        ASSERT_EQ(::mkfifo((dir / companion).c_str(), 0600), 0);
    struct Case {
        fs::path file;
        const char* message;
    };
    // For the last three entries the database file itself does not exist. The companion alone has
    // to stop the store from using the path, and the message has to name that companion.
    const Case cases[] = {
        {dir / "fifo.db", "is not a regular file; settings are kept in memory for this run"},
        {dir / "folder.db", "is not a regular file; settings are kept in memory for this run"},
        {"/dev/null", "is not a regular file; settings are kept in memory for this run"},
        {dir / "loop" / "prefs.db", "cannot check the data directory"},
        {dir / "wal.db", "wal.db-wal' is not a regular file; settings are kept in memory"},
        {dir / "journal.db", "journal.db-journal' is not a regular file"},
        {dir / "shm.db", "shm.db-shm' is not a regular file"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        auto store = PrefsStore::Open(c.file);  // a FIFO opened for reading would block here
        store->SetInt("CurrentLevel", 4);
        EXPECT_EQ(store->GetInt("CurrentLevel"), 4) << c.file;
        ASSERT_EQ(log.Lines().size(), 1u) << c.file;
        EXPECT_NE(log.Lines()[0].find(c.message), std::string::npos) << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find(c.file.parent_path().string()), std::string::npos);
    }
    EXPECT_EQ(fs::status(dir / "fifo.db").type(), fs::file_type::fifo) << "left where it was";
}

TEST(PrefsStoreEnvironment, FullDiskAtOpenStillReadsTheProgress) {
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    PrefsStore::Open(file)->SetInt("CurrentLevel", 7);
    int level = 0;
    bool failed = false;
    {
        FileSizeLimit full(1);
        // Declared after the limit, so the store is destroyed first, while the disk still counts
        // as full. The attempt to save on closing therefore fails too, the 8 is gone, and the file
        // keeps the 7 that is checked at the end.
        auto store = PrefsStore::Open(file);
        level = store->GetInt("CurrentLevel", 1);
        store->SetInt("CurrentLevel", 8);
        failed = store->WriteFailed();
    }
    EXPECT_EQ(level, 7) << "the stored progress, not the default";
    EXPECT_TRUE(failed);
    EXPECT_EQ(PrefsStore::Open(file)->GetInt("CurrentLevel", 1), 7);
}

TEST(PrefsStoreEnvironment, AFileSizeLimitFailsWritesInsteadOfKillingTheGame) {
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    PrefsStore::Open(file)->SetInt("CurrentLevel", 3);
    // Unlike under FileSizeLimit, the signal has its default action here, so the store has to see
    // to it that SIGXFSZ does not end the process. A child is used because the lowered limit and
    // the signal setting would otherwise stay with the test runner.
    const int status = InChild([&] {
        ::signal(SIGXFSZ, SIG_DFL);  // as a fresh process starts
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 1;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        auto store = PrefsStore::Open(file);
        store->SetString("padding", std::string(100000, 'x'));
        // The conditional covers the whole && expression: the exit code is 0 only if the old level
        // could be read and the failed write was noticed.
        return store->GetInt("CurrentLevel") == 3 && store->WriteFailed() ? 0 : 1;
    });
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Games on one data directory each raise the stored level once per win, read and written in
// one transaction: no win is lost to another game writing between the read and the write.
TEST(PrefsStoreEnvironment, ConcurrentLevelUpsAreNeverLost) {
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    // The temporary store is closed again before the forks. An SQLite connection must not be
    // carried into a child process, so each child opens its own.
    PrefsStore::Open(file)->SetInt("CurrentLevel", 1);
    constexpr int kGames = 3, kWins = 60;
    std::vector<pid_t> children;
    for (int child = 0; child < kGames; ++child) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            auto store = PrefsStore::Open(file);
            for (int win = 0; win < kWins; ++win) {
                // The lock has to be held from before the read until after the write. Without
                // that, two games could both read level 5 and both store 6, and one of the two
                // wins would be gone.
                store->Atomically([&] {
                    const int level = store->GetInt("CurrentLevel", 1);
                    ::sched_yield();  // a level end does more between the two
                    store->SetInt("CurrentLevel", level + 1);
                });
            }
            ::_exit(store->WriteFailed() ? 1 : 0);
        }
        // All children are started before the first waitpid; waiting inside this loop would run
        // them one after another, and they would not compete.
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write gave up";
    }
    // Three games with 60 wins each, starting from level 1, have to end at 181. Each lost update
    // would leave the result lower.
    EXPECT_EQ(PrefsStore::Open(file)->GetInt("CurrentLevel"), 1 + kGames * kWins);
}

TEST(PrefsStore, ATransactionSeesItsOwnChangesAndNestsIntoOne) {
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    auto store = PrefsStore::Open(file);
    store->SetInt("coins", 10);
    int seenInside = 0;
    store->Atomically([&] {
        // The read inside the block sees the change not yet committed: 10 + 5 gives 15, and the
        // inner call doubles that to 30. SQLite cannot begin a transaction within another, so the
        // inner call has to join the outer one, and nothing is committed until that ends.
        store->SetInt("coins", store->GetInt("coins") + 5);
        store->Atomically([&] { store->SetInt("coins", store->GetInt("coins") * 2); });
        seenInside = store->GetInt("coins");
        EXPECT_EQ(PrefsStore::Open(file)->GetInt("coins"), 10) << "not yet committed";
    });
    EXPECT_EQ(seenInside, 30);
    EXPECT_EQ(PrefsStore::Open(file)->GetInt("coins"), 30);
    // The exception reaches the caller, but Atomically does not roll back: the 31 set before the
    // throw is saved. Code that needs all or nothing cannot rely on throwing. The write afterwards
    // shows that no transaction was left open.
    EXPECT_THROW(store->Atomically([&] {
        store->SetInt("coins", 31);
        throw std::runtime_error("level end failed");
    }),
                 std::runtime_error);
    EXPECT_EQ(PrefsStore::Open(file)->GetInt("coins"), 31) << "what was set before is kept";
    store->SetInt("after", 1);
    EXPECT_FALSE(store->WriteFailed());
}

TEST(PrefsStoreEnvironment, GamesSharingADataDirectoryWaitForTheLock) {
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    constexpr int kWrites = 150;
    std::vector<pid_t> children;
    for (int child = 0; child < 3; ++child) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Each opens the (perhaps not yet created) store itself, as a game would.
            auto store = PrefsStore::Open(file);
            // Each child has a key to itself, so no update can be lost to another. What is tested
            // is that a write meeting a foreign lock waits for it, both while the file is being
            // created and during the 150 writes.
            const std::string key = "progress" + std::to_string(child);
            for (int i = 1; i <= kWrites; ++i)
                store->SetInt(key, i);
            ::_exit(store->WriteFailed() ? 1 : 0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write gave up";
    }
    auto store = PrefsStore::Open(file);
    for (int child = 0; child < 3; ++child)
        EXPECT_EQ(store->GetInt("progress" + std::to_string(child)), kWrites) << child;
}

}  // namespace
}  // namespace engine
