#include "engine/scene/AssetFolder.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include <sys/stat.h>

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
    if (p.is_absolute() || p.has_root_directory() || p.has_root_name()) return "path is absolute";
    for (const auto& part : p) {
        if (part == "..") return "path contains '..'";
    }
    return {};
}

std::string MemoryKey(const std::string& relativePath) {
    return fs::path(relativePath).lexically_normal().generic_string();
}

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
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SceneError(Printable(relativePath) + ": file cannot be read");
    // Read in blocks rather than a character at a time; the size is not taken from the file
    // system first, so a file that grows or shrinks meanwhile is still read whole.
    std::string text;
    char block[16384];
    while (in.read(block, sizeof block) || in.gcount() > 0)
        text.append(block, static_cast<size_t>(in.gcount()));
    if (in.bad()) throw SceneError(Printable(relativePath) + ": file cannot be read");
    if (after) {
        struct stat info {};
        if (::stat(file.c_str(), &info) != 0)
            throw SceneError(Printable(relativePath) + ": file cannot be read");
        *after = StampFrom(info);
    }
    return text;
}

}  // namespace engine
