/*
 * Writes small pictures to disk and checks what comes back. Each test gets its own temporary
 * directory from the fixture, which is deleted with its contents afterwards. Accepted names are
 * checked twice, by the file's leading bytes and by decoding it to pixels. Refused names and sizes
 * must throw.
 */
#include "engine/render/Screenshot.h"

#include <gtest/gtest.h>

// The runtime's own image reader only knows PNG; this test reads every written format back
// with a private copy of the reader.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;
using engine::Screenshot;

namespace {

class ScreenshotFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("maskrun-picture-" + std::to_string(rd()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // A missing file or one shorter than n sets the stream's fail state and gives an empty string,
    // so a truncated file cannot match through zero padding.
    static std::string Head(const fs::path& file, size_t n) {
        std::ifstream in(file, std::ios::binary);
        std::string head(n, '\0');
        in.read(head.data(), static_cast<std::streamsize>(n));
        return in ? head : std::string();
    }
    fs::path dir_;
};

// Two rows of two pixels: red, green / blue, white, all opaque.
const std::vector<uint8_t> kPixels = {255, 0, 0,   255, 0,   255, 0,   255,
                                      0,   0, 255, 255, 255, 255, 255, 255};

TEST_F(ScreenshotFile, TheExtensionChoosesTheFormatAndThePixelsSurvive) {
    struct Case {
        const char* name;
        std::string magic;
        int tolerance;  // JPEG is lossy
    };
    const Case cases[] = {{"a.png", "\x89PNG", 0},
                          {"b.PNG", "\x89PNG", 0},
                          {"c.jpg", "\xFF\xD8\xFF", 80},
                          {"d.jpeg", "\xFF\xD8\xFF", 80},
                          {"e.bmp", "BM", 0}};
    for (const Case& c : cases) {
        const fs::path file = dir_ / c.name;
        Screenshot::Write(file.string(), 2, 2, kPixels);
        EXPECT_EQ(Head(file, c.magic.size()), c.magic) << c.name;
        int w = 0, h = 0, n = 0;
        // The final 4 forces RGBA output, so formats without alpha still decode to 2 x 2 x 4 = 16
        // bytes, matching kPixels index for index.
        unsigned char* read = stbi_load(file.string().c_str(), &w, &h, &n, 4);
        ASSERT_NE(read, nullptr) << c.name;
        EXPECT_EQ(w, 2);
        EXPECT_EQ(h, 2);
        for (size_t i = 0; i < kPixels.size(); ++i) {
            EXPECT_NEAR(read[i], kPixels[i], c.tolerance) << c.name << " byte " << i;
        }
        stbi_image_free(read);
    }
}

TEST_F(ScreenshotFile, OtherExtensionsAreRefusedAndWriteNothing) {
    // Only the last suffix counts: "a.png.txt" is refused despite the ".png" inside it.
    for (const char* name : {"a.gif", "a.png.txt", "noextension", "a."}) {
        EXPECT_FALSE(Screenshot::FormatOf(name).has_value()) << name;
        const fs::path file = dir_ / name;
        EXPECT_THROW(Screenshot::Write(file.string(), 2, 2, kPixels), std::runtime_error) << name;
        EXPECT_FALSE(fs::exists(file)) << name;
    }
}

TEST_F(ScreenshotFile, APictureOfTheWrongSizeIsRefused) {
    // 3 x 2 RGBA needs 24 bytes, but kPixels holds 16.
    EXPECT_THROW(Screenshot::Write((dir_ / "x.png").string(), 3, 2, kPixels), std::runtime_error);
    // Here the empty buffer agrees with 0 x 0 x 4 = 0 bytes, so a length comparison alone would
    // let it through.
    EXPECT_THROW(Screenshot::Write((dir_ / "x.bmp").string(), 0, 0, {}), std::runtime_error);
}

}  // namespace
