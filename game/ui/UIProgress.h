#pragma once
// The progress bar of the head-up display: a marker slides from `beginPos` to `endPos` and the
// fill grows from `fillBegin` to `fillMax` as the tracked object (the scene's first character,
// or the runner where no character setter is) closes in on the
// end of the course. It measures the start distance once, follows after every frame and freezes
// for good when the player wins.
#include "engine/core/Arg.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/ScriptBase.h"

namespace engine {
class AnchoredRect;
class Image;
class SceneObject;
}  // namespace engine

namespace game {

class UIProgress : public OrvGameBase::ScriptBase {
public:
    engine::Ref<engine::AnchoredRect> playerIndicator;
    float beginDistance = 0.0f;
    engine::Vec2 beginPos{0.0f};
    engine::Vec2 endPos{0.0f};
    engine::Ref<engine::Image> fillImage;
    float fillBegin = 0.0f;
    float fillMax = 1.0f;
    engine::Ref<engine::SceneObject> trackObject;
    engine::Ref<engine::SceneObject> endPoint;

    // Progress for a distance to the end: 1 - d / beginDistance, at most 1 (below 0 when the
    // object is farther away than at the start). A course of no length reads as done.
    static float Progress(float distance, float beginDistance);

    void PlayerUpdate();
    void Stop(const engine::Arg& o);

    void OnEnabled() override;
    void OnStart() override;
    void OnAfterFrame() override;

private:
    bool measured_ = false;
};

}  // namespace game
