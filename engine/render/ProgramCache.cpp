/*
 * Links shader programs and keeps the driver's binaries on disk, so that later runs can skip
 * compiling. Link first tries LoadBinary; if that yields nothing it compiles and links the
 * sources, then hands a good result to SaveBinary. File names depend on the sources alone, while a
 * key inside the file also covers the driver. Trouble with the cache is not reported and only
 * costs a link from source. The calls into GL need a current context.
 */
#include "engine/render/ProgramCache.h"

#include <GLES3/gl3.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/BoundedFile.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// File layout: magic, layout version, the key of driver and sources, the binary's format,
// its length and checksum, then the binary.
constexpr char kMagic[4] = {'M', 'R', 'P', 'B'};
// Raise this when Header or the hashing changes, so that files in the earlier layout are discarded
// instead of misread.
constexpr uint32_t kLayoutVersion = 1;
// Real program binaries are tens of kilobytes; anything past this is not one of ours.
constexpr uint32_t kMaxBinaryBytes = 64u << 20;

// Written and read as raw memory, in the machine's own byte order. The fields take 4 + 4 + 8 + 4 +
// 4 + 8 = 32 bytes and are ordered so that none needs padding before it.
struct Header {
    char magic[4];
    uint32_t version;
    uint64_t key;
    uint32_t format;
    uint32_t length;
    uint64_t checksum;
};

// Passing an earlier result as `hash` continues it, as if the two inputs were one; the key and the
// file name are chained this way.
uint64_t Fnv1a(const void* data, size_t size, uint64_t hash = 1469598103934665603ull) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

uint64_t Fnv1a(const std::string& text, uint64_t hash = 1469598103934665603ull) {
    return Fnv1a(text.data(), text.size(), hash);
}

std::string GlString(GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "";
}

// Returns the shader even when it does not compile. The link then fails as well, so one bad shader
// is logged twice, here with the compiler's message and again in Link.
unsigned CompileShader(GLenum kind, const std::string& source) {
    const GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error(std::string("renderer: shader does not compile: ") + log);
    }
    return s;
}

void RemoveQuietly(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
}

}  // namespace

ProgramCache::ProgramCache(fs::path folder) : folder_(std::move(folder)) {}

// Read on first use instead of in the constructor, because glGetString needs a current context.
// The line breaks make the result non-empty even if the driver returns no strings, so it is read
// once.
const std::string& ProgramCache::DriverKey() {
    if (driverKey_.empty()) {
        driverKey_ = GlString(GL_VENDOR) + "\n" + GlString(GL_RENDERER) + "\n" +
                     GlString(GL_VERSION) + "\n" + GlString(GL_SHADING_LANGUAGE_VERSION) + "\n";
    }
    return driverKey_;
}

// Leaves the driver out of the name on purpose: after a driver change the same file is found, its
// key no longer matches, and it is replaced instead of a second one piling up. An empty folder,
// which turns the cache off, gives an empty path.
fs::path ProgramCache::FileFor(const std::string& vertex, const std::string& fragment) const {
    if (folder_.empty()) return {};
    const uint64_t h = Fnv1a(fragment, Fnv1a(vertex, Fnv1a("program")));
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(h));
    return folder_ / name;
}

unsigned ProgramCache::Link(const std::string& vertex, const std::string& fragment) {
    // Negative means not asked yet. Without a folder the count stays 0, which switches off both
    // loading and saving.
    if (binaryFormats_ < 0) {
        GLint formats = 0;
        if (!folder_.empty()) glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
        binaryFormats_ = formats;
    }
    const bool cached = binaryFormats_ > 0;
    fs::path file;
    uint64_t key = 0;
    if (cached) {
        file = FileFor(vertex, fragment);
        key = Fnv1a(fragment, Fnv1a(vertex, Fnv1a(DriverKey())));
        if (const unsigned p = LoadBinary(file, key)) {
            ++fromCache_;
            return p;
        }
    }
    const GLuint p = glCreateProgram();
    const GLuint v = CompileShader(GL_VERTEX_SHADER, vertex);
    const GLuint f = CompileShader(GL_FRAGMENT_SHADER, fragment);
    glAttachShader(p, v);
    glAttachShader(p, f);
    // Has to be set before linking, since it takes effect at the next link.
    if (cached) glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glLinkProgram(p);
    // The linked program no longer needs its shaders; a deleted shader is only freed once it is
    // detached.
    glDetachShader(p, v);
    glDetachShader(p, f);
    glDeleteShader(v);
    glDeleteShader(f);
    ++fromSource_;
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        Log::Error("renderer: shader program does not link");
        // The caller still gets a program name, though an unusable one; returning here keeps it
        // out of the cache.
        return p;
    }
    if (cached) SaveBinary(p, file, key);
    return p;
}

unsigned ProgramCache::LoadBinary(const fs::path& file, unsigned long long key) {
    // Something else than a file at the cache's name (a FIFO would block the open) is not
    // ours: linked from source, and left where it is.
    if (!CheckFileToOpen(file).empty()) return 0;
    std::ifstream in(file, std::ios::binary);
    if (!in) return 0;
    Header h{};
    std::vector<char> binary;
    // The length is checked before it sizes the buffer, so a damaged header cannot ask for a huge
    // allocation. After that the file must hold exactly that many bytes: a short read, a trailing
    // byte or a wrong checksum rejects it.
    bool usable = static_cast<bool>(in.read(reinterpret_cast<char*>(&h), sizeof h)) &&
                  std::memcmp(h.magic, kMagic, sizeof kMagic) == 0 && h.version == kLayoutVersion &&
                  h.key == key && h.length > 0 && h.length <= kMaxBinaryBytes;
    if (usable) {
        binary.resize(h.length);
        usable = static_cast<bool>(in.read(binary.data(), h.length)) &&
                 in.peek() == std::char_traits<char>::eof() &&
                 Fnv1a(binary.data(), binary.size()) == h.checksum;
    }
    in.close();
    if (!usable) {
        // Another driver's, other sources', or a damaged file: made again below.
        RemoveQuietly(file);
        return 0;
    }
    // Clears errors left by earlier GL calls, which the check below would otherwise blame on this
    // binary.
    while (glGetError() != GL_NO_ERROR) {
    }
    const GLuint p = glCreateProgram();
    glProgramBinary(p, h.format, binary.data(), static_cast<GLsizei>(binary.size()));
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (glGetError() != GL_NO_ERROR || !ok) {
        // The driver refuses it (updated in place, say): linked from source instead.
        glDeleteProgram(p);
        RemoveQuietly(file);
        return 0;
    }
    return p;
}

void ProgramCache::SaveBinary(unsigned program, const fs::path& file, unsigned long long key) {
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    // The same limit as in LoadBinary; a larger file would be written only to be refused and
    // deleted on the next run.
    if (length <= 0 || static_cast<uint32_t>(length) > kMaxBinaryBytes) return;
    std::vector<char> binary(static_cast<size_t>(length));
    GLsizei written = 0;
    GLenum format = 0;
    glGetProgramBinary(program, length, &written, &format, binary.data());
    if (written <= 0) return;
    // The driver may write less than it announced; the length and checksum must cover only the
    // bytes received.
    binary.resize(static_cast<size_t>(written));
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = kLayoutVersion;
    h.key = key;
    h.format = format;
    h.length = static_cast<uint32_t>(binary.size());
    h.checksum = Fnv1a(binary.data(), binary.size());
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // Written aside and renamed into place: a process stopped halfway leaves no half file
    // under the real name.
    fs::path partial = file;
    partial += ".partial";
    if (!CheckFileToOpen(file).empty() || !CheckFileToOpen(partial).empty()) return;
    {
        // The enclosing block closes the stream before the rename.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(binary.data(), static_cast<std::streamsize>(binary.size()));
        if (!out) {
            out.close();
            RemoveQuietly(partial);
            return;
        }
    }
    // Replaces a file already there; if it fails, the partial one is removed.
    fs::rename(partial, file, ec);
    if (ec) RemoveQuietly(partial);
}

}  // namespace engine
