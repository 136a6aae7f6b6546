#pragma once
// A blade gate on the course. A mask that passes it is knocked out of the column: it falls
// away (`drop`) or is flung ahead of the runner, where it can be collected again. A carrier
// without a collectable (the runner's own mask) is thrown down when `drop` is set, which takes
// its level to 0. Every mask hit loses one level.
#include "framework/ScriptBase.h"

namespace engine {
class Collider;
}

namespace game {

class Cutter : public OrvGameBase::ScriptBase {
public:
    bool drop = false;

    void OnTriggerEntered(engine::Collider& other) override;
};

}  // namespace game
