#pragma once
// Collector: the column of whole masks pushed ahead of the runner. Adds collected masks, makes
// each follow the one before it with a springy lag, ripples scale pulses when the column grows
// and lets masks leave it by falling away or hopping ahead onto the track.
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/ScriptBase.h"
#include "game/mask/Collectable.h"
#include "game/mask/ColumnRipple.h"

namespace engine {
class SceneObject;
}

namespace game {

class Collector : public OrvGameBase::ScriptBase {
public:
    engine::Vec3 collectableOffset{0.0f, 0.0f, 1.0f};  // only x and z are used
    float lerpFactorMultiplier = 32.0f;
    float lerpMinimum = 8.0f;
    float lerpFactorMultiplierIncrease = 1.2f;
    float physicalLength = 1.0f;
    // The column in order of addition; index 0 is nearest the runner. Entries may refer to
    // masks destroyed since; the follow drops those.
    static std::vector<engine::Ref<Collectable>> Collectables;
    engine::Ref<engine::SceneObject> self;

    void AddCollectable(const engine::Arg& o);
    void RemoveCollectable(const engine::Arg& o);

    void OnEnabled() override;
    void OnStart() override;
    void OnFrame() override;
    // The ripple runs after the frame's tweens, on the frame's scaled time.
    void OnAfterFrame() override;
    const ColumnRipple& Ripple() const { return ripple_; }

private:
    ColumnRipple ripple_;
};

}  // namespace game
