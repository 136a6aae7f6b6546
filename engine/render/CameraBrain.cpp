/*
 * Runs once per frame as a runtime system: selects a virtual camera, starts a blend or a cut when
 * the choice changes, then writes the resulting pose and field of view to the main camera. The
 * blend state holds the view at the moment of the switch, while the target is read anew each
 * frame, so a moving target is followed during the blend.
 */
#include "engine/render/CameraBrain.h"

#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"

namespace engine {

CameraBrain::CameraBrain(Runtime& runtime) : runtime_(runtime) {
    // The callback captures this, so the brain must live as long as the runtime can call it.
    runtime.AddSystem(FrameSlot::Cameras, [this] { Update(); });
}

VirtualCamera* CameraBrain::Live() const {
    return live_ ? live_.Get() : nullptr;
}

VirtualCamera* CameraBrain::Select(Runtime& runtime) {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : runtime.FindComponents<VirtualCamera>()) {
        if (!v->IsLive()) continue;
        // Both comparisons are strict, so on equal priority and stamp the one found first stays.
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->ActivationStamp() > best->ActivationStamp()))
            best = v;
    }
    return best;
}

void CameraBrain::Update() {
    VirtualCamera* next = Select(runtime_);
    Camera* main = Camera::Main(runtime_);
    if (!next || !main) {
        // The choice is recorded even without a main camera, so the same virtual camera does not
        // count as a switch once one appears.
        live_ = Ref<VirtualCamera>(next);
        return;
    }
    SceneObject* camObject = main->Owner();
    if (next != Live()) {
        // The first camera of a scene cuts; later switches blend from the current view.
        if (live_ && next->blendSeconds > 0.0f) {
            // Taken from the main camera, not the old virtual one, so a switch in mid-blend goes
            // on from the view as it stands.
            fromPosition_ = camObject->Position();
            fromRotation_ = camObject->Rotation();
            fromFov_ = main->fieldOfView;
            // Setting both together keeps blendTotal_ above zero whenever the division below runs.
            blendTotal_ = blendLeft_ = next->blendSeconds;
        } else {
            blendLeft_ = 0.0f;
        }
        live_ = Ref<VirtualCamera>(next);
    }
    Vec3 position = next->DesiredPosition();
    Quat rotation = next->DesiredRotation();
    float fov = next->FieldOfViewFor(main->Aspect());
    if (blendLeft_ > 0.0f) {
        // Unscaled time lets a blend finish while the game is slowed or paused.
        blendLeft_ = std::max(0.0f, blendLeft_ - runtime_.GetTime().unscaledFrameTime);
        float t = 1.0f - blendLeft_ / blendTotal_;
        // Smoothstep eases both ends: a quarter of the way in, t = 0.25 becomes 0.0625 * 2.5 =
        // 0.156.
        t = t * t * (3.0f - 2.0f * t);
        position = glm::mix(fromPosition_, position, t);
        rotation = glm::slerp(fromRotation_, rotation, t);
        fov = glm::mix(fromFov_, fov, t);
    }
    camObject->SetPosition(position);
    camObject->SetRotation(rotation);
    main->fieldOfView = fov;
}

}  // namespace engine
