#pragma once
// A change of several integer keys as older builds stored it: written whole as one record
// under kKey ("key=value;..." with the final values), then applied key by key, then deleted.
// The game now makes such a change (a purchase, a bonus pay) in one store transaction
// (PrefsStore::Atomically) and writes no record; a record that a process of an older build left
// when it stopped inside a change is finished at the next start, so what it paid or bought is
// kept. Applying final values again changes nothing.
namespace engine {
class PrefsStore;
}

namespace game {

class StoredChange {
public:
    static constexpr const char* kKey = "PendingChange";

    // Finishes a change left recorded by a stopped process, then forgets it, in one
    // transaction; a record that does not read as "key=value;..." is dropped with a warning
    // naming it, nothing applied.
    static void Recover(engine::PrefsStore& store);
};

}  // namespace game
