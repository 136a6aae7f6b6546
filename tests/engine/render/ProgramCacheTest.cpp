/*
 * Checks that a linked GL program can be kept on disk and loaded by a later start. Each test gets
 * a hidden window, whose context the GL calls need, and a folder of its own. A new ProgramCache on
 * the same folder stands for a new start, since it shares only the files with the one before. The
 * FromSource and FromCache counters tell which way a program came, as both ways give an equally
 * usable one.
 */
#include "engine/render/ProgramCache.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/platform/Window.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The version directive must be the first thing in the source, so the raw string opens right
// before it with no line break.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
uniform mat4 uMvp;
void main() { gl_Position = uMvp * vec4(aPos, 1.0); }
)";
// GLSL ES gives fragment shaders no default float precision; without the precision line the vec4
// declarations would not compile.
const char* kFragment = R"(#version 300 es
precision highp float;
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

// A program that links is usable: it has its uniforms.
bool Usable(unsigned program) {
    // Stays 0 when the query fails, as for program 0, so a bad name counts as not linked.
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    return ok && glGetUniformLocation(program, "uColor") >= 0 &&
           glGetUniformLocation(program, "uMvp") >= 0;
}

class ProgramCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart; tests within one process
        // share the name, so leftovers are removed first.
        folder_ = fs::temp_directory_path() / ("maskrun-programs-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        // The suite turns the driver's shader cache off, and with it the software driver offers
        // no program binary format; these tests need one, so they turn it on in a folder of
        // their own before the context is made.
        setenv("MESA_SHADER_CACHE_DISABLE", "false", 1);
        setenv("MESA_SHADER_CACHE_DIR", (folder_ / "driver").c_str(), 1);
        Window::Options o;
        o.width = 16;
        o.height = 16;
        o.offscreen = true;
        std::string why;
        window_ = Window::Open(o, &why);
        // Skipping here keeps the test body from running, so the tests use the context without
        // checking for it.
        if (!window_) GTEST_SKIP() << "no offscreen GL ES 3 context: " << why;
        GLint formats = 0;
        glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
        binaries_ = formats > 0;
    }
    void TearDown() override {
        // With an error code a failed removal is ignored instead of throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(folder_, ec);
        window_.reset();
    }
    std::unique_ptr<Window> window_;
    fs::path folder_;
    bool binaries_ = false;
};

TEST_F(ProgramCacheTest, ASecondStartLoadsTheKeptBinary) {
    {
        ProgramCache first(folder_);
        const unsigned p = first.Link(kVertex, kFragment);
        EXPECT_TRUE(Usable(p));
        EXPECT_EQ(first.FromSource(), 1);
        glDeleteProgram(p);
    }
    // Comes after the link from source, so that part is checked on drivers without binaries too.
    if (!binaries_) GTEST_SKIP() << "the driver offers no program binary format here";
    ASSERT_TRUE(fs::exists(ProgramCache(folder_).FileFor(kVertex, kFragment)));
    ProgramCache second(folder_);
    const unsigned p = second.Link(kVertex, kFragment);
    EXPECT_TRUE(Usable(p));
    EXPECT_EQ(second.FromCache(), 1);
    EXPECT_EQ(second.FromSource(), 0);
    glDeleteProgram(p);
}

TEST_F(ProgramCacheTest, DamagedOrForeignFilesAreReplacedNotUsed) {
    const fs::path file = ProgramCache(folder_).FileFor(kVertex, kFragment);
    // What a file can be found as: cut short, garbage, empty, or well formed around garbage.
    std::string valid;
    {
        ProgramCache maker(folder_);
        glDeleteProgram(maker.Link(kVertex, kFragment));
        std::ifstream in(file, std::ios::binary);
        valid.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (!binaries_) GTEST_SKIP() << "the driver offers no program binary format here";
    // Makes sure that byte 8 and the middle byte exist and that half the file is not empty.
    ASSERT_GT(valid.size(), 64u);
    std::string flipped = valid;
    // XOR with a nonzero value changes the byte but not the length, so a size check alone would
    // miss it.
    flipped[flipped.size() / 2] ^= 0x5a;
    std::string otherKey = valid;
    otherKey[8] ^= 1;
    for (const std::string& damaged : {valid.substr(0, valid.size() / 2), std::string(500, 'x'),
                                       std::string(), flipped, otherKey, valid + "tail"}) {
        // The temporary stream closes at the end of this statement, so the damaged bytes are on
        // file before Link looks.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
        ProgramCache cache(folder_);
        const unsigned p = cache.Link(kVertex, kFragment);
        EXPECT_TRUE(Usable(p));
        EXPECT_EQ(cache.FromSource(), 1) << "a damaged file was loaded";
        glDeleteProgram(p);
        std::ifstream in(file, std::ios::binary);
        const std::string rewritten((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
        EXPECT_EQ(rewritten.size(), valid.size()) << "the file was not made again";
    }
}

TEST_F(ProgramCacheTest, AFifoAtTheCachedFileIsLeftAndTheProgramLinkedFromSource) {
    const fs::path file = ProgramCache(folder_).FileFor(kVertex, kFragment);
    // mkfifo does not create missing parent folders.
    fs::create_directories(file.parent_path());
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    ProgramCache cache(folder_);
    const unsigned p = cache.Link(kVertex, kFragment);  // opening the FIFO would block here
    EXPECT_TRUE(Usable(p));
    EXPECT_EQ(cache.FromSource(), 1);
    glDeleteProgram(p);
    EXPECT_EQ(fs::status(file).type(), fs::file_type::fifo) << "not ours to replace";
}

TEST_F(ProgramCacheTest, WithoutAFolderNothingIsWritten) {
    ProgramCache cache;
    const unsigned p = cache.Link(kVertex, kFragment);
    EXPECT_TRUE(Usable(p));
    EXPECT_TRUE(cache.FileFor(kVertex, kFragment).empty());
    EXPECT_FALSE(fs::exists(folder_));
    glDeleteProgram(p);
}

}  // namespace
}  // namespace engine
