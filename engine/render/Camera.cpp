#include "engine/render/Camera.h"

#include "engine/core/Runtime.h"

namespace engine {

Camera* Camera::Main(Runtime& runtime) {
    Camera* first = nullptr;
    for (Camera* c : runtime.FindComponents<Camera>()) {
        if (!c->IsLive() && c->Enabled() == false) continue;
        if (c->Owner()->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

float Camera::Aspect() const {
    const QualitySettings& q = GetRuntime().GetPlatform().Quality();
    return q.ScreenHeight() > 0
               ? static_cast<float>(q.ScreenWidth()) / static_cast<float>(q.ScreenHeight())
               : 1.0f;
}

}  // namespace engine
