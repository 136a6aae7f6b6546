#pragma once
// Keeps a far mask's level badge legible. A badge is a world-space panel, so its number
// shrinks with distance until only the plate's colour reads; the player, though, judges a mask
// from well ahead. Past the depth at which the plate would be drawn lower than
// `minScreenHeight` (a fraction of the screen's height) the badge grows with its depth in
// front of the main camera so that it keeps that height on screen, up to `maxScale` times its
// own size; nearer badges keep their size. It grows upward from its bottom edge, so a larger
// plate stands clear of its own mask. Runs without a renderer leave the badge as it is and
// spend no frame time on it.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/ScriptBase.h"

namespace engine {
class AnchoredRect;
class Camera;
class CanvasGroup;
}  // namespace engine

namespace game {

class BadgeDistanceScale : public OrvGameBase::ScriptBase {
public:
    float minScreenHeight = 0.016f;  // the plate's least height on screen, of the screen's
    float maxScale = 2.8f;           // at most this many times its own size

    // The factor a plate of `plateHeight` world units at `depth` in front of a camera of
    // vertical field of view `fovDegrees` is grown by: 1 when near enough, at most `maxScale`.
    static float GrowthFor(float plateHeight, float depth, float fovDegrees, float minScreenHeight,
                           float maxScale);

    // The growth applied at the last update (1: the badge's own size).
    float Growth() const { return growth_; }

    void OnStart() override;
    void OnAfterFrame() override;

private:
    void Apply(float growth);
    engine::Camera* FindCamera();

    engine::Ref<engine::Camera> camera_;
    engine::Ref<engine::CanvasGroup> group_;
    engine::Vec3 baseScale_{1.0f};
    engine::Vec3 basePosition_{0.0f};
    float plateHeight_ = 0.0f;  // the plate's height in its own canvas units
    float growth_ = 1.0f;
    long nextCameraSearch_ = 0;  // frame of the next search while no camera is known
    bool drawn_ = false;         // a renderer was found
};

}  // namespace game
