/*
 * Turns a leftover text record back into integer store values. Recover reads it inside one
 * transaction, Parse accepts or refuses it as a whole, and the key is deleted on both paths, so a
 * bad record is not met again at the next start.
 */
#include "game/flow/StoredChange.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/PrefsStore.h"

namespace game {

namespace {

bool ValidKey(const std::string& key) {
    return !key.empty() && std::all_of(key.begin(), key.end(), [](unsigned char ch) {
        return std::isalnum(ch) != 0 || ch == '_';
    });
}

// Keeps the pairs in record order, so for a repeated key the later value is the one left stored.
// "a=1;b=2;" gives two pairs, as a final semicolon just ends the loop; "a=1;;b=2" is refused
// because its empty item has no equals sign.
std::optional<std::vector<std::pair<std::string, int>>> Parse(const std::string& record) {
    std::vector<std::pair<std::string, int>> values;
    size_t at = 0;
    while (at < record.size()) {
        size_t end = record.find(';', at);
        if (end == std::string::npos) end = record.size();
        const std::string item = record.substr(at, end - at);
        const size_t eq = item.find('=');
        if (eq == std::string::npos) return std::nullopt;
        const std::string key = item.substr(0, eq);
        int value = 0;
        const char* first = item.data() + eq + 1;
        const char* last = item.data() + item.size();
        const auto [ptr, ec] = std::from_chars(first, last, value);
        // The number must fill the rest of the item: "a=5x" leaves ptr short of last, and a value
        // beyond int sets ec.
        if (!ValidKey(key) || first == last || ec != std::errc() || ptr != last)
            return std::nullopt;
        values.emplace_back(key, value);
        at = end + 1;
    }
    if (values.empty()) return std::nullopt;
    return values;
}

}  // namespace

void StoredChange::Recover(engine::PrefsStore& store) {
    if (!store.HasKey(kKey)) return;
    store.Atomically([&] {
        const std::string record = store.GetString(kKey, "");
        if (auto values = Parse(record)) {
            for (const auto& [key, value] : *values)
                store.SetInt(key, value);
            engine::Log::Info("store: finished a change a stopped process left: " + record);
        } else {
            engine::Log::Warning(std::string("store key \"") + kKey + "\": '" + record +
                                 "' is not a change (key=value;...); dropped");
        }
        store.DeleteKey(kKey);
    });
}

}  // namespace game
