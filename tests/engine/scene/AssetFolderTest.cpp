/*
 * Builds small directory trees under the temporary folder and checks what an AssetFolder rooted
 * there will read, refuse and report. Each disk test makes an AssetDir, writes files and links
 * into it, then builds the folder on its root, while ReadError turns a refused read into text that
 * can be compared. The same paths are put to several calls, such as Exists, ProblemWith, StampOf
 * and Read, which must agree on the outcome. One test goes through SceneLoader to show that the
 * rule holds for templates, and the last repeats part of the rules on a folder held in memory.
 */
#include "engine/scene/AssetFolder.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/scene/AssetText.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneLoader.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A fresh directory holding an assets root and a sibling "outside" folder, removed afterwards.
class AssetDir {
public:
    AssetDir() {
        static std::atomic<int> counter{0};
        // The process id keeps test processes running side by side apart, the counter keeps
        // directories within one process apart, and the random number avoids the leftovers of an
        // earlier process that had the same id.
        base_ = fs::temp_directory_path() /
                ("maskrun-assets-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
                 "-" + std::to_string(std::random_device{}()));
        fs::create_directories(base_ / "assets" / "templates");
        fs::create_directories(base_ / "outside");
    }
    ~AssetDir() {
        // The error_code form reports a failed removal instead of throwing, which matters because
        // an exception leaving a destructor ends the program.
        std::error_code ec;
        fs::remove_all(base_, ec);
    }
    // A copy would share the directory, and the first of the two destroyed would delete it under
    // the other.
    AssetDir(const AssetDir&) = delete;
    AssetDir& operator=(const AssetDir&) = delete;

    fs::path Root() const { return base_ / "assets"; }
    fs::path Outside() const { return base_ / "outside"; }
    static void Write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the text is
        // written out before a caller stamps, resizes or reads the file.
        std::ofstream(file, std::ios::binary) << text;
    }

private:
    fs::path base_;
};

// Gives the message of a failed read, or "(read)" when it succeeds, so one comparison covers both
// outcomes. Exceptions other than SceneError pass through and fail the test.
std::string ReadError(const AssetFolder& folder, const std::string& path) {
    try {
        folder.Read(path);
    } catch (const SceneError& e) {
        return e.what();
    }
    return "(read)";
}

TEST(AssetFolder, ReadsFilesInsideTheRoot) {
    AssetDir dir;
    AssetDir::Write(dir.Root() / "scenes" / "A.scene", "text of A");
    // A link that stays inside the root is fine.
    fs::create_directory_symlink(dir.Root() / "scenes", dir.Root() / "alias");
    const AssetFolder folder(dir.Root());
    EXPECT_EQ(folder.Read("scenes/A.scene"), "text of A");
    EXPECT_EQ(folder.Read("./scenes/A.scene"), "text of A");
    EXPECT_EQ(folder.Read("alias/A.scene"), "text of A");
    EXPECT_TRUE(folder.Exists("scenes/A.scene"));
    EXPECT_FALSE(folder.Exists("scenes/B.scene"));
    // Exists is false even for a directory that is there, in line with the read below failing as
    // "not a regular file".
    EXPECT_FALSE(folder.Exists("scenes"));
    EXPECT_EQ(ReadError(folder, "scenes/B.scene"), "scenes/B.scene: file not found");
    EXPECT_EQ(ReadError(folder, "scenes"), "scenes: not a regular file");
}

// What goes wrong while reading is said with the system's own words, and a file far larger
// than any data file is refused before it is read into memory.
TEST(AssetFolder, ReadFailuresNameTheirCauseAndSizeIsBounded) {
    AssetDir dir;
    AssetDir::Write(dir.Root() / "scenes" / "A.scene", "text of A");
    const fs::path huge = dir.Root() / "scenes" / "Huge.scene";
    AssetDir::Write(huge, "");
    // One byte over the limit is the smallest size that must be refused.
    fs::resize_file(huge, AssetFolder::kMaxAssetFileBytes + 1);  // sparse: costs no disk
    const AssetFolder folder(dir.Root());
    EXPECT_EQ(ReadError(folder, "scenes/Huge.scene"),
              "scenes/Huge.scene: file is larger than 16 MiB");

    // Every descriptor in use, as in a process that leaks them.
    const pid_t pid = ::fork();
    // The child does the exhausting, so the lowered limit and the used up descriptors vanish with
    // it and the test process keeps its own.
    if (pid == 0) {
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        // With a soft limit of 64 the loop below ends after a few dozen opens, once descriptors 0
        // to 63 are taken.
        limit.rlim_cur = 64;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        while (::open("/dev/null", O_RDONLY) >= 0) {
        }
        // The folder was built before the descriptors ran out, so the failure falls on this read.
        // The child then leaves through _exit, which runs no destructors: dir would otherwise
        // delete the tree the parent still uses.
        const std::string error = ReadError(folder, "scenes/A.scene");
        ::_exit(error == "scenes/A.scene: file cannot be read (Too many open files)" ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // WEXITSTATUS means something only after a normal exit, so WIFEXITED comes first; a child
    // killed by a signal fails here too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reason is not named";
}

TEST(AssetFolder, RefusesPathsLeavingTheRoot) {
    AssetDir dir;
    // The target exists and holds a well-formed template, so a refusal can't be mistaken for a
    // missing or broken file.
    AssetDir::Write(dir.Outside() / "secret.template", R"({"objects": [{"id": "s"}]})");
    fs::create_symlink(dir.Outside() / "secret.template",
                       dir.Root() / "templates" / "link.template");
    fs::create_directory_symlink(dir.Outside(), dir.Root() / "out");
    const AssetFolder folder(dir.Root());
    const std::string absolute = (dir.Outside() / "secret.template").string();
    // The paths are std::string because one of them holds a NUL: the explicit length 3 keeps all
    // of it, where a plain C string would end after the a.
    const struct {
        std::string path;
        std::string problem;
    } cases[] = {
        {absolute, "path is absolute"},
        {"../outside/secret.template", "path contains '..'"},
        {"templates/../../outside/secret.template", "path contains '..'"},
        {"templates/link.template", "path resolves outside the assets folder"},
        {"out/secret.template", "path resolves outside the assets folder"},
        {"", "path is empty"},
        {std::string("a\0b", 3), "path contains a NUL character"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_FALSE(folder.Exists(c.path));
        EXPECT_EQ(folder.ProblemWith(c.path), c.problem);
        EXPECT_THAT(ReadError(folder, c.path), HasSubstr(c.problem));
    }
}

TEST(AssetFolder, SceneCannotPlaceATemplateThroughALinkOutside) {
    AssetDir dir;
    AssetDir::Write(dir.Outside() / "secret.template", R"({"objects": [{"id": "s"}]})");
    fs::create_symlink(dir.Outside() / "secret.template",
                       dir.Root() / "templates" / "link.template");
    AssetDir::Write(
        dir.Root() / "scenes" / "A.scene",
        R"({"objects": [{"id": "g", "name": "Gate", "template": "templates/link.template"}]})");
    const SceneLoader loader(std::make_shared<AssetFolder>(dir.Root()));
    try {
        loader.LoadScene("scenes/A.scene");
        ADD_FAILURE() << "loaded a template from outside the assets folder";
    } catch (const SceneError& e) {
        // The message quotes the path as the scene wrote it and does not give the place the link
        // leads to.
        EXPECT_STREQ(e.what(),
                     "scenes/A.scene: object 'Gate' (id g): template 'templates/link.template': "
                     "path resolves outside the assets folder");
    }
}

TEST(AssetFolder, EachWayOfWritingOrLinkingAPathGetsTheSameAnswer) {
    AssetDir dir;
    AssetDir::Write(dir.Root() / "scenes" / "A.scene", "text of A");
    fs::create_symlink(dir.Root() / "scenes" / "A.scene", dir.Root() / "templates" / "to-a.scene");
    fs::create_symlink(dir.Root() / "scenes" / "gone.scene", dir.Root() / "templates" / "dangling");
    fs::create_directory_symlink(dir.Root() / "scenes", dir.Root() / "templates" / "to-scenes");
    const AssetFolder folder(dir.Root());
    const struct {
        std::string path;
        std::string problem;  // empty: reads "text of A"
    } cases[] = {
        {"scenes/A.scene", ""},
        {"scenes//A.scene", ""},
        {"./scenes/./A.scene", ""},
        {"templates/to-a.scene", ""},
        {"templates/to-scenes/A.scene", ""},
        {"scenes/A.scene/", "file not found"},
        {"scenes/A.scene/more", "file not found"},
        {"scenes/B.scene", "file not found"},
        {"nowhere/B.scene", "file not found"},
        {"templates/dangling", "file not found"},
        {"scenes", "not a regular file"},
        {"templates/to-scenes", "not a regular file"},
        {".", "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(folder.ProblemWith(c.path), c.problem);
        AssetFolder::Stamp stamp;
        // StampOf returns the same problem text as ProblemWith, and the stamp is looked at only
        // when that text is empty.
        EXPECT_EQ(folder.StampOf(c.path, stamp), c.problem);
        if (c.problem.empty()) {
            EXPECT_EQ(folder.Read(c.path), "text of A");
            // "text of A" is nine bytes, so a stamp taken through a link must measure the file it
            // leads to, not the link itself.
            EXPECT_EQ(stamp.size, 9u);
        } else {
            EXPECT_EQ(ReadError(folder, c.path), Printable(c.path) + ": " + c.problem);
        }
    }
}

TEST(AssetFolder, StampChangesWithEveryEditReachedDirectlyOrThroughALink) {
    AssetDir dir;
    const fs::path file = dir.Root() / "scenes" / "A.scene";
    AssetDir::Write(file, "one");
    fs::create_symlink(file, dir.Root() / "templates" / "to-a.scene");
    const AssetFolder folder(dir.Root());
    // The second round starts from the file as the first left it, holding "three", so it takes its
    // own stamps before editing.
    for (const std::string path : {"scenes/A.scene", "templates/to-a.scene"}) {
        SCOPED_TRACE(path);
        AssetFolder::Stamp before, same, after, longer;
        ASSERT_EQ(folder.StampOf(path, before), "");
        ASSERT_EQ(folder.StampOf(path, same), "");
        EXPECT_EQ(before, same);
        // The same length written later: only the time tells.
        AssetDir::Write(file, "two");
        // Moving the time five seconds ahead makes the edit visible even where two quick writes
        // would get the same file time.
        fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
        ASSERT_EQ(folder.StampOf(path, after), "");
        EXPECT_FALSE(after == before);
        AssetDir::Write(file, "three");
        // This time the clock goes back: a stamp must differ from the last one, not merely be
        // newer.
        fs::last_write_time(file, fs::last_write_time(file) - std::chrono::seconds(5));
        ASSERT_EQ(folder.StampOf(path, longer), "");
        EXPECT_FALSE(longer == after);
        EXPECT_EQ(longer.size, 5u);
    }
}

TEST(AssetFolder, InMemoryFolderAppliesTheSameRules) {
    // The second entry is really in the map, so Exists can be false for it only because the path
    // is refused before or despite the lookup.
    const auto folder = AssetFolder::InMemory({{"scenes/A.scene", "a"}, {"../up.scene", "up"}});
    EXPECT_EQ(folder->Read("scenes/A.scene"), "a");
    EXPECT_EQ(folder->Read("scenes/./A.scene"), "a");
    EXPECT_TRUE(folder->Root().empty());
    EXPECT_FALSE(folder->Exists("../up.scene"));
    EXPECT_FALSE(folder->Exists("/scenes/A.scene"));
    EXPECT_EQ(ReadError(*folder, "scenes/B.scene"), "scenes/B.scene: file not found");
}

}  // namespace
}  // namespace engine
