/*
 * Turns a virtual camera's settings into the pose and vertical field of view wanted at a given
 * aspect. DesiredPosition and DesiredRotation both take the main camera's aspect from MainAspect
 * and go through the same RotationFor, so position and orientation agree. OnEnabled takes a new
 * activation stamp from CameraBrain each time it is called.
 */
#include "engine/render/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/runtime/Runtime.h"

namespace engine {

void VirtualCamera::OnEnabled() {
    activation_ = GetRuntime().Service<CameraBrain>().NextActivationStamp();
}

Quat VirtualCamera::RotationFor(float aspect) const {
    const Quat r = Owner()->Rotation();
    if (landscapePitch == 0.0f || !(aspect > 1.0f) || !std::isfinite(aspect)) return r;
    // At 4:3 the share is 0.333 / 0.778, about 0.43, so a pitch of -10 turns the view by about
    // -4.3 degrees.
    const float share = std::min(1.0f, (aspect - 1.0f) / (16.0f / 9.0f - 1.0f));
    return r * glm::angleAxis(glm::radians(landscapePitch * share), Vec3(1, 0, 0));
}

Quat VirtualCamera::DesiredRotation() const {
    return RotationFor(MainAspect());
}

float VirtualCamera::FieldOfViewFor(float aspect) const {
    float fov = fieldOfView;
    if (aspect > 0.0f && std::isfinite(aspect)) {
        // tan(h / 2) = aspect * tan(v / 2), so a horizontal bound gives a vertical one.
        const auto verticalFor = [aspect](float horizontal) {
            // 90 degrees across at aspect 2 gives 2 * atan(1 / 2), about 53 degrees vertical.
            return glm::degrees(2.0f *
                                std::atan(std::tan(glm::radians(horizontal) * 0.5f) / aspect));
        };
        if (maxHorizontalFieldOfView > 0.0f)
            fov = std::min(fov, verticalFor(maxHorizontalFieldOfView));
        if (minHorizontalFieldOfView > 0.0f)
            fov = std::max(fov, verticalFor(minHorizontalFieldOfView));
    }
    return std::clamp(fov, 1.0f, 179.0f);
}

float VirtualCamera::MainAspect() const {
    const Camera* main = Camera::Main(GetRuntime());
    return main ? main->Aspect() : 1.0f;
}

Vec3 VirtualCamera::DesiredPosition() const {
    SceneObject* target = GetFollow();
    if (!target) return Owner()->Position();
    const float aspect = MainAspect();
    const Quat r = RotationFor(aspect);
    const Vec3 aim = target->Position() + trackedObjectOffset;
    const float fov = FieldOfViewFor(aspect);
    const float halfHeight = cameraDistance * std::tan(glm::radians(fov) * 0.5f);
    const float viewportY = 1.0f - screenY;
    const Vec3 forward = r * Vec3(0, 0, 1);
    const Vec3 up = r * Vec3(0, 1, 0);
    // With screenY 0.75 viewportY is 0.25, so the camera moves up by half of halfHeight and the
    // target sits lower in the picture.
    return aim - forward * cameraDistance - up * ((viewportY - 0.5f) * 2.0f * halfHeight);
}

}  // namespace engine
