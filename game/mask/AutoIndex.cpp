/*
 * Gives each created component the current count and then raises it, so numbers run 0, 1, 2 in
 * creation order.
 */
#include "game/mask/AutoIndex.h"
#include "framework/RunState.h"

namespace game {

int AutoIndex::Count = 0;

namespace {
using OrvGameBase::RunState;
[[maybe_unused]] const bool kRunState[] = {
    RunState::Owns("AutoIndex::Count", AutoIndex::Count, 0, RunState::Lifetime::Scene),
};
}  // namespace

void AutoIndex::OnCreate() {
    selfIndex = Count;
    Count = Count + 1;
}

}  // namespace game
