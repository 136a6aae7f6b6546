#include "game/course/MaskLevelController.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "framework/Events.h"
#include "framework/RunState.h"
#include "game/flow/GameLoop.h"
#include "game/mask/AutoIndex.h"
#include "game/mask/Collectable.h"

namespace game {

int MaskLevelController::AutoIndex = 0;
int MaskLevelController::PlayerLevel = 0;
FailCause MaskLevelController::PlayerFailCause = FailCause::Unknown;

namespace {
using OrvGameBase::RunState;
[[maybe_unused]] const bool kRunState[] = {
    RunState::Owns("MaskLevelController::AutoIndex", MaskLevelController::AutoIndex, 0),
    RunState::Owns("MaskLevelController::PlayerLevel", MaskLevelController::PlayerLevel, 0),
    RunState::Owns("MaskLevelController::PlayerFailCause", MaskLevelController::PlayerFailCause,
                   FailCause::Unknown),
};
}  // namespace

int MaskLevelController::PointsOf(CollectableType type) {
    const CollectableTypeInfo* info = FindCollectableType(type);
    return info && info->facePiece ? 1 : 0;
}

void MaskLevelController::OnEnabled() {
    AddEvent(OrvGameBase::EventName::AddCollactableToStack,
             ORV_LISTENER(&MaskLevelController::NewCollectable));
}

bool MaskLevelController::ResolveIndex() {
    if (numbered_) return true;
    const game::AutoIndex* index = GetComponent<game::AutoIndex>();
    if (!index || !index->IsLive()) return false;
    autoIndex = index->selfIndex;
    numbered_ = true;
    return true;
}

void MaskLevelController::OnStart() {
    if (isPlayer) PlayerFailCause = FailCause::Unknown;
    if (!ResolveIndex()) {
        engine::Log::Error("MaskLevelController on '" + Owner()->Name() +
                           "': field autoIndex: no AutoIndex on the object; no piece raises "
                           "its level");
    }
    // The badges show the starting level once every mask of the scene has started.
    StartTask([](MaskLevelController* self) -> engine::TimedTask {
        co_await engine::EndOfFrame();
        self->LevelUp(0);
    }(this));
}

void MaskLevelController::NewCollectable(const engine::Arg& o) {
    const Collectable* c = o.AsComponent<Collectable>().Get();
    // A mask dressed at start may announce its pieces before this controller has started.
    if (!c || !ResolveIndex() || c->colliderAutoIndex != autoIndex) return;
    LevelUp(PointsOf(c->collectableType));
}

void MaskLevelController::LevelUp(int amount) {
    // In 64 bits, held within the int range: absorbing a mask of a huge scene-set level must
    // not wrap the runner's level around to a negative one.
    const long long r = static_cast<long long>(currentLevel) + amount;
    currentLevel = static_cast<int>(std::clamp<long long>(r, 0, std::numeric_limits<int>::max()));
    if (isPlayer) PlayerLevel = currentLevel;
    AutoIndex = autoIndex;
    InvokeEvent(OrvGameBase::EventName::LevelUp, engine::Arg(currentLevel));
}

void MaskLevelController::LevelDown(int amount, FailCause cause) {
    // In 64 bits: a drop by the largest int from a small level must not wrap around.
    const long long r = static_cast<long long>(currentLevel) - amount;
    currentLevel = static_cast<int>(std::max<long long>(r, 0));
    if (isPlayer) {
        PlayerLevel = currentLevel;
        if (r <= 0) {
            // The first hit that ends the run names it; a second one in the same fall does not.
            if (PlayerFailCause == FailCause::Unknown) PlayerFailCause = cause;
            GameLoop::LevelFail(engine::Arg());
        }
    }
    AutoIndex = autoIndex;
    InvokeEvent(OrvGameBase::EventName::LevelDown, engine::Arg(currentLevel));
}

}  // namespace game
