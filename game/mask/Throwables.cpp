#include "game/mask/Throwables.h"

#include "engine/runtime/Runtime.h"

namespace game {

engine::Ref<Throwables> Throwables::Instance;

void Throwables::OnCreate() {
    if (Throwables* older = Instance.Alive(); older && older != this) {
        GetRuntime().Destroy(older);
    }
    Instance = this;
}

}  // namespace game
