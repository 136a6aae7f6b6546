#pragma once
// The meeting of the runner's mask with another mask on the course: the higher level wins. A
// winning runner's mask absorbs the other's level and the other melts away; a losing one is
// thrown back, loses the difference (at most 10) and a knock-off of pieces. Only the runner's
// instance (isPlayer) handles contacts; the other mask's instance pulses or melts on request.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenHandle.h"
#include "framework/ScriptBase.h"

namespace engine {
struct Collision;
}

namespace game {

class MaskLevelController;
class MaskAnimator;

class MaskMerge : public OrvGameBase::ScriptBase {
public:
    // The largest level difference one meeting takes off the runner's mask.
    static constexpr int kMaxLevelLoss = 10;
    // Pieces knocked off the losing mask of a meeting.
    static constexpr int kKnockOffs = 10;

    bool isPlayer = false;
    engine::Ref<MaskLevelController> maskLevelController;
    bool isDestroyed = false;  // melting away; a second request is ignored
    engine::TweenHandle scaleTween;

    // A short pulse of the mask's size.
    void Scale();
    // The runner's mask after a lost meeting: stopped, pushed back, pieces knocked off.
    void JustBackUp();
    // The other mask after a lost meeting: pushed on, knocked bare, melted, dropped, gone.
    void MeltAndDestroy();

    void OnStart() override;
    void OnCollisionStarted(const engine::Collision& collision) override;

private:
    void KnockOffPieces();
    engine::TimedTask MeltTask(std::vector<engine::Ref<MaskAnimator>> displays);

    engine::Vec3 restScale_{1.0f};
    engine::TweenHandle pushBack_;  // the running push after a lost meeting
    bool started_ = false;
};

}  // namespace game
