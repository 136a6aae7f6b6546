#include "engine/scene/AssetFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/scene/AssetText.h"
#include "engine/scene/SceneError.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Checks that need no file system: the same for disk and memory folders.
std::string LexicalProblem(const std::string& relativePath) {
    if (relativePath.empty()) return "path is empty";
    if (relativePath.find('\0') != std::string::npos) return "path contains a NUL character";
    const fs::path p(relativePath);
    // Joining a rooted path with operator/ would discard the assets root, so such paths are
    // refused before any join.
    if (p.is_absolute() || p.has_root_directory() || p.has_root_name()) return "path is absolute";
    // Compares whole components: "a..b" passes, while "a/../b" is refused even though it would
    // stay inside.
    for (const auto& part : p) {
        if (part == "..") return "path contains '..'";
    }
    return {};
}

// Storing and looking up must both use this key, so that "a/./b" and "a/b" name the same entry.
std::string MemoryKey(const std::string& relativePath) {
    return fs::path(relativePath).lexically_normal().generic_string();
}

// Compares component by component, so "/data/assets2" does not count as inside "/data/assets" as
// it would with a string prefix.
bool IsInside(const fs::path& root, const fs::path& file) {
    auto [rootEnd, fileAt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    (void)fileAt;
    return rootEnd == root.end();
}

AssetFolder::Stamp StampFrom(const struct stat& info) {
    return AssetFolder::Stamp{
        static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec,
        static_cast<unsigned long long>(info.st_size)};
}

}  // namespace

AssetFolder::AssetFolder(fs::path root) : root_(std::move(root)) {}

std::shared_ptr<AssetFolder> AssetFolder::InMemory(std::map<std::string, std::string> files) {
    std::shared_ptr<AssetFolder> folder(new AssetFolder());
    // Needed even when there are no files: without a map the folder would be treated as one on
    // disk.
    folder->memory_.emplace();
    for (auto& [path, text] : files)
        (*folder->memory_)[MemoryKey(path)] = std::move(text);
    return folder;
}

const fs::path& AssetFolder::CanonicalRoot(std::error_code& ec) const {
    // Resolved once it exists: every file check compares against it, and resolving the root's
    // links again for each file was a good part of a scene load. A root moved later still
    // confines reads to where it was.
    std::lock_guard lock(rootMutex_);
    // On failure fs::canonical returns an empty path, so the next call tries again. Once the root
    // is cached, ec is left as the caller passed it.
    if (canonicalRoot_.empty()) canonicalRoot_ = fs::canonical(root_, ec);
    return canonicalRoot_;
}

std::string AssetFolder::Resolve(const std::string& relativePath, fs::path& resolved,
                                 Stamp* stamp) const {
    if (std::string lexical = LexicalProblem(relativePath); !lexical.empty()) return lexical;
    if (memory_) {
        return memory_->count(MemoryKey(relativePath)) ? std::string() : "file not found";
    }
    std::error_code ec;
    const fs::path& root = CanonicalRoot(ec);
    if (ec) return "assets folder '" + root_.string() + "' not found";
    // The common case first: every part of the path below the root exists and none is a link,
    // so the file is the root joined with the path as written. That takes one lstat per part,
    // where resolving the whole path reads every part of the root's own path again (a good
    // share of a scene load). Anything else (a link, a missing part, not a regular file) is
    // resolved in full below, which words the problem.
    {
        fs::path file = root;
        struct stat info {};
        bool plain = true, any = false;
        for (const fs::path& part : fs::path(relativePath).lexically_normal()) {
            if (part.empty() || part == ".") {
                plain = false;
                break;
            }
            file /= part;
            any = true;
            if (::lstat(file.c_str(), &info) != 0 || S_ISLNK(info.st_mode)) {
                plain = false;
                break;
            }
        }
        if (plain && any && S_ISREG(info.st_mode)) {
            if (stamp) *stamp = StampFrom(info);
            resolved = std::move(file);
            return {};
        }
    }
    // Resolving symlinks before the containment check catches links that point outside.
    const fs::path file = fs::weakly_canonical(root / relativePath, ec);
    if (ec) return "file cannot be read";
    if (!IsInside(root, file)) return "path resolves outside the assets folder";
    const fs::file_status status = fs::status(file, ec);
    if (ec || !fs::exists(status)) return "file not found";
    if (!fs::is_regular_file(status)) return "not a regular file";
    if (stamp) {
        struct stat info {};
        if (::stat(file.c_str(), &info) != 0) return "file cannot be read";
        *stamp = StampFrom(info);
    }
    resolved = file;
    return {};
}

std::string AssetFolder::ProblemWith(const std::string& relativePath) const {
    fs::path unused;
    return Resolve(relativePath, unused, nullptr);
}

std::string AssetFolder::StampOf(const std::string& relativePath, Stamp& stamp) const {
    fs::path file;
    Stamp found;
    if (std::string problem = Resolve(relativePath, file, &found); !problem.empty()) return problem;
    if (memory_) {
        stamp = Stamp{0, memory_->at(MemoryKey(relativePath)).size()};
        return {};
    }
    stamp = found;
    return {};
}

bool AssetFolder::Exists(const std::string& relativePath) const {
    return ProblemWith(relativePath).empty();
}

std::string AssetFolder::Read(const std::string& relativePath, Stamp* after) const {
    fs::path file;
    if (std::string problem = Resolve(relativePath, file, nullptr); !problem.empty()) {
        throw SceneError(Printable(relativePath) + ": " + problem);
    }
    if (memory_) {
        std::string text = memory_->at(MemoryKey(relativePath));
        if (after) *after = Stamp{0, text.size()};
        return text;
    }
    // Opened without blocking and checked through the open file itself: a path replaced by a
    // FIFO or a device since it was resolved is refused, not waited on.
    const auto fail = [&](const std::string& why) {
        throw SceneError(Printable(relativePath) + ": " + why);
    };
    const auto osError = [](int code) { return std::string(std::strerror(code)); };
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) fail("file cannot be read (" + osError(errno) + ")");
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) fail("file cannot be read (" + osError(errno) + ")");
    if (!S_ISREG(info.st_mode)) fail("not a regular file");
    const std::string tooLarge =
        "file is larger than " + std::to_string(kMaxAssetFileBytes / (1024 * 1024)) + " MiB";
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxAssetFileBytes) fail(tooLarge);
    // Read in blocks; the size taken above is only a bound, so a file that grows meanwhile is
    // refused once past it and one that shrinks is read as it is.
    std::string text;
    char block[16384];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) fail("file cannot be read (" + osError(errno) + ")");
        if (got == 0) break;
        text.append(block, static_cast<size_t>(got));
        if (text.size() > kMaxAssetFileBytes) fail(tooLarge);
    }
    if (after) {
        // The file as read: a replacement made since then shows as a change at the next check.
        if (::fstat(fd, &info) != 0) fail("file cannot be read (" + osError(errno) + ")");
        *after = StampFrom(info);
    }
    return text;
}

}  // namespace engine
