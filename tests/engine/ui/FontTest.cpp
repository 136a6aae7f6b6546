/*
 * Checks that the shared default font is one object however many threads ask for it at once, and
 * that loading a font file that cannot be used throws an error naming the file and the reason. The
 * first test mixes early preparation with direct requests; the second tries a missing file and an
 * empty one.
 */
#include "engine/ui/Font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {

// The interface font is baked once per process whoever asks first: the thread PrepareDefault
// starts or any caller of Default, all at once here. Every caller gets the same baked font.
TEST(Font, DefaultIsBakedOnceWhoeverAsksFirst) {
    std::vector<std::shared_ptr<const Font>> got(6);
    std::vector<std::thread> askers;
    for (size_t i = 0; i < got.size(); ++i) {
        askers.emplace_back([&got, i] {
            if (i % 2 == 0) Font::PrepareDefault();
            // Each thread writes only its own slot and the vector is not resized, so no lock is
            // needed; the joins below come before the slots are read.
            got[i] = Font::Default();
        });
    }
    Font::PrepareDefault();
    for (std::thread& t : askers)
        t.join();
    const std::shared_ptr<const Font> font = Font::Default();
    ASSERT_NE(font, nullptr);
    // Compares pointers, so a second font with equal contents would fail.
    for (const auto& f : got)
        EXPECT_EQ(f, font);
    EXPECT_EQ(font->Atlas().size(), static_cast<size_t>(Font::kAtlasSize) * Font::kAtlasSize);
    EXPECT_GT(font->LineWidth("LEVEL 3", 40.0f), font->LineWidth("L", 40.0f));
}

TEST(Font, LoadNamesTheFileItCannotUse) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "maskrun-font-test";
    std::filesystem::create_directories(dir);
    const std::string empty = (dir / "empty.ttf").string();
    // Opening and closing the temporary stream leaves a file of zero bytes, readable but not a
    // font.
    std::ofstream{empty};
    struct Case {
        std::string path;
        const char* says;
    };
    for (const Case& c : {Case{(dir / "missing.ttf").string(), "cannot read the file"},
                          Case{empty, "not a TrueType font"}}) {
        try {
            Font::Load(c.path);
            ADD_FAILURE() << c.path << " loaded";
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.path), std::string::npos) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
