/*
 * Keeps one process-wide list of reset callbacks, filled by registrations and replayed in
 * registration order to put the statics back to their start values.
 */
#include "framework/RunState.h"

#include <algorithm>

namespace OrvGameBase {

std::vector<RunState::Entry>& RunState::Registry() {
    // Made on first use: the registrations run during static initialisation, in any order.
    static std::vector<Entry> entries;
    return entries;
}

bool RunState::Add(const char* name, Lifetime lifetime, std::function<void()> reset) {
    std::vector<Entry>& entries = Registry();
    const bool known = std::any_of(entries.begin(), entries.end(),
                                   [name](const Entry& e) { return e.name == name; });
    // A repeated name is dropped along with its callback, so a second variable registered under a
    // taken name is not reset.
    if (!known) entries.push_back({name, lifetime, std::move(reset)});
    return true;
}

void RunState::ResetAll() {
    for (const Entry& e : Registry())
        e.reset();
}

void RunState::ResetScene() {
    for (const Entry& e : Registry()) {
        if (e.lifetime == Lifetime::Scene) e.reset();
    }
}

}  // namespace OrvGameBase
