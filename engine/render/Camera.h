#pragma once
// A perspective camera. The scene's main camera is the active one tagged "MainCamera" (or the
// first active camera when none is tagged). The renderer draws through it; its aspect follows
// the screen. Screen points are pixels from the bottom left, viewport points 0-1; the z of
// both is the distance in front of the camera along its forward axis.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Runtime;

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Rgba background{0.55f, 0.75f, 0.95f, 1.0f};

    static Camera* Main(Runtime& runtime);
    // Width over height of the screen it draws to.
    float Aspect() const;
    int PixelWidth() const;
    int PixelHeight() const;

    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;

    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ScreenToViewportPoint(const Vec3& screen) const;
    Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
};

}  // namespace engine
