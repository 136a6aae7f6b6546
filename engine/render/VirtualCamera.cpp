#include "engine/render/VirtualCamera.h"

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"

namespace engine {

void VirtualCamera::OnEnabled() {
    activation_ = GetRuntime().Service<CameraBrain>().NextActivationStamp();
}

Quat VirtualCamera::DesiredRotation() const {
    return Owner()->Rotation();
}

Vec3 VirtualCamera::DesiredPosition() const {
    SceneObject* target = GetFollow();
    if (!target) return Owner()->Position();
    const Quat r = Owner()->Rotation();
    const Vec3 aim = target->Position() + trackedObjectOffset;
    const float halfHeight = cameraDistance * std::tan(glm::radians(fieldOfView) * 0.5f);
    const float viewportY = 1.0f - screenY;
    const Vec3 forward = r * Vec3(0, 0, 1);
    const Vec3 up = r * Vec3(0, 1, 0);
    return aim - forward * cameraDistance - up * ((viewportY - 0.5f) * 2.0f * halfHeight);
}

}  // namespace engine
