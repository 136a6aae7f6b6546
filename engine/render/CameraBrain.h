#pragma once
// Drives the main camera from the live virtual cameras each frame (the Cameras slot): picks
// the highest priority (ties: the most recently activated), copies its pose and field of view
// to the main camera, and blends from the previous view over the new camera's blend time.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/runtime/Runtime.h"

namespace engine {

class VirtualCamera;

class CameraBrain final : public RuntimeService {
public:
    explicit CameraBrain(Runtime& runtime);

    // The virtual camera driving the main camera after the last update (null: none).
    VirtualCamera* Live() const;
    bool Blending() const { return blendLeft_ > 0.0f; }
    void Update();
    uint64_t NextActivationStamp() { return ++stamps_; }

    // Picks the virtual camera that should be live now.
    static VirtualCamera* Select(Runtime& runtime);

private:
    Runtime& runtime_;
    Ref<VirtualCamera> live_;
    uint64_t stamps_ = 0;
    float blendLeft_ = 0.0f;
    float blendTotal_ = 0.0f;
    Vec3 fromPosition_{0.0f};
    Quat fromRotation_{1, 0, 0, 0};
    float fromFov_ = 60.0f;
};

}  // namespace engine
