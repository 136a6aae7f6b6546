/*
 * Checks that a ParseCache parses a file once, hands out the same document while the file is
 * unchanged and parses again after an edit. TempAssets supplies real files, because modification
 * times decide whether a document is current. The tests write a file, load it through an
 * AssetFolder and compare the returned pointers and contents.
 */
#include "engine/scene/ParseCache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace engine {
namespace {

namespace fs = std::filesystem;

// An assets root in a fresh temporary directory, removed afterwards.
class TempAssets {
public:
    TempAssets() {
        static std::atomic<int> counter{0};
        root_ = fs::temp_directory_path() / ("maskrun-parse-cache-" + std::to_string(::getpid()) +
                                             "-" + std::to_string(counter++));
        fs::create_directories(root_);
    }
    ~TempAssets() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const fs::path& Root() const { return root_; }
    // Writes the file and moves its modification time on, as a later edit would.
    void Write(const std::string& path, const std::string& text) {
        const fs::path file = root_ / path;
        const bool existed = fs::exists(file);
        const auto before = existed ? fs::last_write_time(file) : fs::file_time_type{};
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        // Two writes in quick succession could get the same time stamp, so the old time plus 2
        // seconds makes sure that the edit shows.
        if (existed) fs::last_write_time(file, before + std::chrono::seconds(2));
    }

private:
    fs::path root_;
};

TEST(ParseCache, ParsesAFileOnceUntilItIsEdited) {
    TempAssets dir;
    dir.Write("templates/A.template", R"({"objects": [{"id": "a"}]})");
    const AssetFolder assets(dir.Root());
    ParseCache cache;

    const auto first = cache.Load(assets, "templates/A.template");
    ASSERT_TRUE(first->problem.empty()) << first->problem;
    // Equal pointers mean that the same parsed document came back; the './' must lead to the same
    // entry.
    EXPECT_EQ(cache.Load(assets, "./templates/A.template"), first) << "parsed again unchanged";
    EXPECT_TRUE(cache.IsCurrent(assets, "templates/A.template", first));

    // Same length, so only the modification time tells the edit apart.
    dir.Write("templates/A.template", R"({"objects": [{"id": "b"}]})");
    EXPECT_FALSE(cache.IsCurrent(assets, "templates/A.template", first));
    const auto edited = cache.Load(assets, "templates/A.template");
    EXPECT_EQ(edited->json["objects"][0]["id"], "b");
    EXPECT_EQ(first->json["objects"][0]["id"], "a") << "a document in use stays as it was";

    cache.Clear();
    const auto reparsed = cache.Load(assets, "templates/A.template");
    // The earlier document is still held, so a different pointer with equal contents means a fresh
    // parse.
    EXPECT_NE(reparsed, edited);
    EXPECT_EQ(reparsed->json, edited->json);
}

// Load() puts trouble into the document's problem text instead of throwing. One path goes from
// absent to malformed to valid and back to absent, and no earlier outcome may stick.
TEST(ParseCache, ProblemsFollowTheFile) {
    TempAssets dir;
    const AssetFolder assets(dir.Root());
    ParseCache cache;
    EXPECT_EQ(cache.Load(assets, "scenes/S.scene")->problem, "file not found");

    dir.Write("scenes/S.scene", R"({"objects": [)");
    const auto broken = cache.Load(assets, "scenes/S.scene");
    // rfind() with position 0 tests whether the text starts with this.
    EXPECT_EQ(broken->problem.rfind("malformed JSON at line 1", 0), 0u) << broken->problem;

    dir.Write("scenes/S.scene", R"({"objects": []})");
    EXPECT_TRUE(cache.Load(assets, "scenes/S.scene")->problem.empty());

    fs::remove(dir.Root() / "scenes" / "S.scene");
    EXPECT_EQ(cache.Load(assets, "scenes/S.scene")->problem, "file not found");
    EXPECT_EQ(cache.Load(assets, "../S.scene")->problem, "path contains '..'");
}

}  // namespace
}  // namespace engine
