/*
 * Publishes the newest table through a static reference, first destroying an older one that is
 * still alive.
 */
#include "game/mask/Throwables.h"

#include "engine/core/Runtime.h"

namespace game {

engine::Ref<Throwables> Throwables::Instance;

void Throwables::OnCreate() {
    if (Throwables* older = Instance.Alive(); older && older != this) {
        GetRuntime().Destroy(older);
    }
    Instance = this;
}

}  // namespace game
