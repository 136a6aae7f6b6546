#pragma once
// AssetFolder: read access to the files of the assets root (scenes, templates, the build list),
// by paths relative to that root. Paths that are absolute, contain "..", or resolve outside the
// root (symlinks included) are refused, so a scene file can never make the game read elsewhere.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace engine {

class AssetFolder {
public:
    explicit AssetFolder(std::filesystem::path root);
    // A folder whose files live in memory (tests, tools); keys are relative paths.
    static std::shared_ptr<AssetFolder> InMemory(std::map<std::string, std::string> files);

    // No data file of the game comes near it (the largest scene is under 100 KB); a file past it
    // is refused before it costs its size in memory.
    static constexpr std::uintmax_t kMaxAssetFileBytes = 16u * 1024 * 1024;

    struct Stamp;
    // The whole file; throws SceneError ("scenes/A.scene: file not found", "file cannot be
    // read (Too many open files)", "file is larger than 16 MiB"). With `after`, also the file's
    // stamp as it was once read, to tell a file written meanwhile.
    std::string Read(const std::string& relativePath, Stamp* after = nullptr) const;
    bool Exists(const std::string& relativePath) const;
    // Why the file cannot be read ("file not found", "path is absolute", ...); empty when it can.
    std::string ProblemWith(const std::string& relativePath) const;
    // When a file was last written and how long it is: a changed stamp means changed content
    // (memory folders never change).
    struct Stamp {
        long long modified = 0;
        unsigned long long size = 0;
        bool operator==(const Stamp&) const = default;
    };
    // ProblemWith, and the file's stamp when there is none.
    std::string StampOf(const std::string& relativePath, Stamp& stamp) const;
    // Empty for an in-memory folder.
    const std::filesystem::path& Root() const { return root_; }

private:
    AssetFolder() = default;
    // The refusal reason, or empty with `resolved` set to the file on disk (and `stamp`, when
    // given, to its stamp).
    std::string Resolve(const std::string& relativePath, std::filesystem::path& resolved,
                        Stamp* stamp) const;

    const std::filesystem::path& CanonicalRoot(std::error_code& ec) const;

    std::filesystem::path root_;
    mutable std::mutex rootMutex_;
    mutable std::filesystem::path canonicalRoot_;
    std::optional<std::map<std::string, std::string>> memory_;
};

}  // namespace engine
