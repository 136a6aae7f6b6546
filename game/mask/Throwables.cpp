/*
 * Publishes the newest table through a static reference; an older one still alive is destroyed
 * first, while a repeated call on the same table leaves it alone.
 */
#include "game/mask/Throwables.h"

#include "engine/runtime/Runtime.h"
#include "framework/RunState.h"

namespace game {

engine::Ref<Throwables> Throwables::Instance;

namespace {
using OrvGameBase::RunState;
[[maybe_unused]] const bool kRunState[] = {
    RunState::OwnsEmpty("Throwables::Instance", Throwables::Instance),
};
}  // namespace

void Throwables::OnCreate() {
    if (Throwables* older = Instance.Alive(); older && older != this) {
        GetRuntime().Destroy(older);
    }
    Instance = this;
}

}  // namespace game
