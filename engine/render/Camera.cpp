/*
 * Picks the scene's main camera and converts points between world, viewport and screen space. The
 * screen conversions are chained through viewport space, so the perspective maths sits in one pair
 * of methods. That pair and the projection matrix share the field of view and aspect, which keeps
 * picked points in line with the drawn picture.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/runtime/Runtime.h"

namespace engine {

Camera* Camera::Main(Runtime& runtime) {
    // Asked several times a frame: visited in place rather than listed.
    Camera* first = nullptr;
    Camera* main = nullptr;
    runtime.VisitComponents<Camera>([&](Camera* c) {
        if (!c->IsLive() && c->Enabled() == false) return false;
        if (c->Owner()->CompareTag("MainCamera")) {
            main = c;
            return true;
        }
        if (!first) first = c;
        return false;
    });
    // A tagged camera wins even over an untagged one met earlier; the result is null when neither
    // was found, so callers must check it.
    return main ? main : first;
}

int Camera::PixelWidth() const {
    return GetRuntime().GetPlatform().Quality().ScreenWidth();
}
int Camera::PixelHeight() const {
    return GetRuntime().GetPlatform().Quality().ScreenHeight();
}

float Camera::Aspect() const {
    const QualitySettings& q = GetRuntime().GetPlatform().Quality();
    return q.ScreenHeight() > 0
               ? static_cast<float>(q.ScreenWidth()) / static_cast<float>(q.ScreenHeight())
               : 1.0f;
}

Mat4 Camera::ViewMatrix() const {
    // World to camera space: +x right, +y up, +z forward (the world's own handedness).
    const Mat4 pose =
        glm::translate(Mat4(1.0f), Owner()->Position()) * glm::mat4_cast(Owner()->Rotation());
    // The pose holds position and rotation only, so the owner's scale never reaches the view.
    return glm::inverse(pose);
}

Mat4 Camera::ProjectionMatrix() const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), Aspect(), nearClip, farClip);
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& v) const {
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float depth = v.z;
    // Half the view's height at a given depth is tanHalf * depth: at 60 degrees and depth 10,
    // viewport y = 1 lies about 5.77 above the axis and y = 0.5 on it.
    const Vec3 local((v.x * 2.0f - 1.0f) * tanHalf * Aspect() * depth,
                     (v.y * 2.0f - 1.0f) * tanHalf * depth, depth);
    return Owner()->Position() + Owner()->Rotation() * local;
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    const Vec3 local = glm::inverse(Owner()->Rotation()) * (world - Owner()->Position());
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // A point level with the camera has no projection, so the centre stands in for a division by
    // almost zero. Points behind keep a negative z and come out mirrored, so check z before using
    // x and y.
    if (std::abs(local.z) < 1e-6f) return Vec3(0.5f, 0.5f, local.z);
    return Vec3(0.5f + 0.5f * local.x / (local.z * tanHalf * Aspect()),
                0.5f + 0.5f * local.y / (local.z * tanHalf), local.z);
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& s) const {
    // The floor of 1 pixel avoids dividing by zero while the screen has no size.
    return Vec3(s.x / static_cast<float>(std::max(PixelWidth(), 1)),
                s.y / static_cast<float>(std::max(PixelHeight(), 1)), s.z);
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& v) const {
    return Vec3(v.x * static_cast<float>(PixelWidth()), v.y * static_cast<float>(PixelHeight()),
                v.z);
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

}  // namespace engine
