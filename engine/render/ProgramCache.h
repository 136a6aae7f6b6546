#pragma once
// ProgramCache: linked shader programs kept as driver binaries in a folder (the data
// directory's), so a later start loads them instead of compiling the sources again. Where the
// driver offers no binary format (or none is set up) programs are simply linked from source.
// A file is used only when it was written for the same sources by the same driver and version
// and its contents check out; a stale, truncated or refused file is removed and the program
// linked from source, never a failure.
#include <filesystem>
#include <string>

namespace engine {

class ProgramCache {
public:
    // Empty: no folder, every program is linked from source.
    explicit ProgramCache(std::filesystem::path folder = {});

    // A linked program of the two sources (a current GL context is needed); 0 when they do
    // not compile or link (logged).
    unsigned Link(const std::string& vertex, const std::string& fragment);
    // The file a program of these sources is kept in; empty without a folder.
    std::filesystem::path FileFor(const std::string& vertex, const std::string& fragment) const;

    // Where the programs of the last Link calls came from, for tests and the benchmarks.
    int FromCache() const { return fromCache_; }
    int FromSource() const { return fromSource_; }

private:
    unsigned LoadBinary(const std::filesystem::path& file, unsigned long long key);
    void SaveBinary(unsigned program, const std::filesystem::path& file, unsigned long long key);
    const std::string& DriverKey();

    std::filesystem::path folder_;
    std::string driverKey_;
    int binaryFormats_ = -1;
    int fromCache_ = 0;
    int fromSource_ = 0;
};

}  // namespace engine
