/*
 * Keeps the list of live hosts that decides which one is active: a host joins through Enlist,
 * leaves through Withdraw, and the last to join is handed out.
 */
#include "engine/core/ObjectHost.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace engine {

namespace {
// Live hosts, oldest first; the newest is the active one.
std::vector<ObjectHost*>& LiveHosts() {
    static std::vector<ObjectHost*> live;
    return live;
}
}  // namespace

ObjectHost& ObjectHost::ActiveHost() {
    ObjectHost* host = ActiveHostOrNull();
    if (!host) throw std::logic_error("no runtime is running");
    return *host;
}

ObjectHost* ObjectHost::ActiveHostOrNull() {
    const auto& live = LiveHosts();
    return live.empty() ? nullptr : live.back();
}

// time_ is declared before tasks_, so it is already built when tasks_ receives it.
ObjectHost::ObjectHost(uint32_t seed) : random_(seed), tasks_(time_) {}

ObjectHost::~ObjectHost() {
    Withdraw();
}

void ObjectHost::Enlist() {
    auto& live = LiveHosts();
    if (std::find(live.begin(), live.end(), this) == live.end()) live.push_back(this);
}

void ObjectHost::Withdraw() {
    auto& live = LiveHosts();
    // Does nothing for a host that has already left.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

}  // namespace engine
