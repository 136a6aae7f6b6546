#pragma once
// ParseCache: the parsed form of scene and template files, kept between loads so a file read
// by many loads (a template placed in every level, a scene reloaded) is parsed once. Each use
// compares the file's modification time and size with those it was parsed at, so an edited
// file is parsed again at the next load; Clear() drops everything at once. Entries are never
// changed once made, so a load keeps the documents it uses alive and intact while others
// replace them. Safe to share between threads.
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Reflection.h"
#include "engine/scene/AssetFolder.h"

namespace engine {

class ParseCache {
public:
    struct Document {
        Json json;
        std::string problem;  // why the file cannot be used, without the file name
    };

    // The parsed file at `path` of `assets`, parsed again when it changed since. A file that
    // cannot be read yields a document with its problem and is not kept.
    std::shared_ptr<const Document> Load(const AssetFolder& assets, const std::string& path);
    // Whether `document` is still what Load would give for `path`.
    bool IsCurrent(const AssetFolder& assets, const std::string& path,
                   const std::shared_ptr<const Document>& document);
    void Clear();

private:
    struct Entry {
        AssetFolder::Stamp stamp;
        std::shared_ptr<const Document> document;
    };
    std::mutex mutex_;
    std::map<std::string, Entry> entries_;
};

}  // namespace engine
