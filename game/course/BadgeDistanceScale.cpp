#include "game/course/BadgeDistanceScale.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/SceneRenderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/AnchoredRect.h"
#include "engine/ui/CanvasGroup.h"

namespace game {

namespace {
// Frames between searches for the main camera while the scene has none.
constexpr long kSearchFrames = 30;
// Growth changes smaller than this are not applied (a still camera moves nothing).
constexpr float kGrowthStep = 0.002f;
}  // namespace

float BadgeDistanceScale::GrowthFor(float plateHeight, float depth, float fovDegrees,
                                    float minScreenHeight, float maxScale) {
    const float cap = std::max(maxScale, 1.0f);
    if (!(plateHeight > 0.0f) || !(depth > 0.0f) || !(minScreenHeight > 0.0f)) return 1.0f;
    // The height of the view at that depth, in world units.
    const float viewHeight = 2.0f * depth * std::tan(glm::radians(fovDegrees) * 0.5f);
    if (!(viewHeight > 0.0f) || !std::isfinite(viewHeight)) return 1.0f;
    const float wanted = minScreenHeight * viewHeight / plateHeight;
    return std::clamp(wanted, 1.0f, cap);
}

void BadgeDistanceScale::OnStart() {
    engine::SceneObject* badge = Owner();
    baseScale_ = badge->LocalScale();
    basePosition_ = badge->LocalPosition();
    if (const auto* rect = GetComponent<engine::AnchoredRect>()) plateHeight_ = rect->size.y;
    group_ = engine::Ref<engine::CanvasGroup>(GetComponent<engine::CanvasGroup>());
    FindCamera();
}

engine::Camera* BadgeDistanceScale::FindCamera() {
    if (engine::Camera* cam = camera_.Alive()) return cam;
    const long frame = GetTime().frameCount;
    if (frame < nextCameraSearch_) return nullptr;
    nextCameraSearch_ = frame + kSearchFrames;
    engine::Camera* cam = engine::Camera::Main(GetRuntime());
    camera_ = engine::Ref<engine::Camera>(cam);
    return cam;
}

void BadgeDistanceScale::OnAfterFrame() {
    if (!drawn_) {
        // Nothing is drawn without a renderer (a headless run that takes no picture). Runs
        // that draw make theirs before any scene loads, so a badge that finds none leaves the
        // frame pass for good, through the base call that marks the hook unused.
        if (!GetRuntime().FindService<engine::SceneRenderer>()) {
            OrvGameBase::ScriptBase::OnAfterFrame();
            return;
        }
        drawn_ = true;
    }
    // A hidden plate (its mask rides in the runner's column) is not worth sizing.
    if (const engine::CanvasGroup* group = group_.Alive(); group && group->alpha <= 0.0f) return;
    const engine::Camera* cam = FindCamera();
    if (!cam) return;
    engine::SceneObject* badge = Owner();
    const engine::SceneObject* eye = cam->Owner();
    const float depth = glm::dot(badge->Position() - eye->Position(), eye->Forward());
    // The plate's world height at its own size: the growth is this object's own scale.
    const float worldHeight = plateHeight_ * badge->LossyScale().y / growth_;
    const float growth = GrowthFor(worldHeight, depth, cam->fieldOfView, minScreenHeight, maxScale);
    if (std::fabs(growth - growth_) > kGrowthStep || (growth == 1.0f && growth_ != 1.0f))
        Apply(growth);
}

void BadgeDistanceScale::Apply(float growth) {
    growth_ = growth;
    engine::SceneObject* badge = Owner();
    badge->SetLocalScale(baseScale_ * growth);
    // Raised by the extra half height, so the bottom edge stays where it was.
    const float raise = 0.5f * plateHeight_ * baseScale_.y * (growth - 1.0f);
    badge->SetLocalPosition(basePosition_ + engine::Vec3(0.0f, raise, 0.0f));
}

}  // namespace game
