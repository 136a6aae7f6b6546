#include "engine/scene/ParseCache.h"

#include <filesystem>
#include <utility>

#include "engine/scene/AssetText.h"

namespace engine {

namespace {

std::string Key(const std::string& path) {
    return std::filesystem::path(path).lexically_normal().generic_string();
}

}  // namespace

std::shared_ptr<const ParseCache::Document> ParseCache::Load(const AssetFolder& assets,
                                                             const std::string& path) {
    AssetFolder::Stamp stamp;
    if (std::string problem = assets.StampOf(path, stamp); !problem.empty()) {
        auto doc = std::make_shared<Document>();
        doc->problem = std::move(problem);
        return doc;
    }
    const std::string key = Key(path);
    {
        std::lock_guard lock(mutex_);
        if (auto it = entries_.find(key); it != entries_.end() && it->second.stamp == stamp)
            return it->second.document;
    }
    // Parsed outside the lock: another thread parsing the same file at once only does the
    // work twice.
    auto doc = std::make_shared<Document>();
    // The stamp is taken again after the read: a file written while it was read is parsed
    // again next time instead of keeping a half-written state.
    AssetFolder::Stamp after;
    try {
        ParsedJson parsed = ParseAssetJson(assets.Read(path, &after));
        doc->json = std::move(parsed.value);
        doc->problem = std::move(parsed.problem);
    } catch (const std::exception&) {
        doc->problem = "file cannot be read";
        return doc;
    }
    if (!(after == stamp)) return doc;
    std::lock_guard lock(mutex_);
    entries_[key] = Entry{stamp, doc};
    return doc;
}

bool ParseCache::IsCurrent(const AssetFolder& assets, const std::string& path,
                           const std::shared_ptr<const Document>& document) {
    AssetFolder::Stamp stamp;
    if (!assets.StampOf(path, stamp).empty()) return false;
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(Key(path));
    return it != entries_.end() && it->second.stamp == stamp && it->second.document == document;
}

void ParseCache::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace engine
