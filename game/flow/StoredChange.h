#pragma once
// Several integer keys of a store changed as one: the store writes one key at a time, so the
// change is first written whole as one record (under kKey), then applied key by key, then the
// record is deleted. The values are final values, not amounts, so applying a record again
// changes nothing. A process stopped after the record was written finishes the change at its
// next start (Recover, before anything reads the keys); one stopped before it changed nothing.
#include <string>
#include <utility>
#include <vector>

namespace engine {
class PrefsStore;
}

namespace game {

class StoredChange {
public:
    static constexpr const char* kKey = "PendingChange";

    // Key names are letters, digits and '_'; a key is set once per change.
    StoredChange& Set(std::string key, int value);
    void Commit(engine::PrefsStore& store) const;
    // Finishes a change left recorded by a stopped process, then forgets it; a record that
    // does not read as "key=value;..." is dropped with a warning naming it, nothing applied.
    static void Recover(engine::PrefsStore& store);

private:
    static void Apply(engine::PrefsStore& store,
                      const std::vector<std::pair<std::string, int>>& values);
    std::vector<std::pair<std::string, int>> values_;
};

}  // namespace game
