#include "game/mask/MeshEffect.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace game {

namespace {
constexpr float kFlashSeconds = 0.3f;
}

void MeshEffect::OnEnabled() {
    if (triggerEvent != OrvGameBase::EventName::Undefined) {
        AddEvent(triggerEvent, ORV_LISTENER(&MeshEffect::PlayEffect));
    }
}

void MeshEffect::OnStart() {
    CaptureDefault();
}

void MeshEffect::CaptureDefault() {
    if (captured_) return;
    if (engine::MeshRenderer* r = meshEffect.Alive()) {
        defaultMaterialEffect = r->SharedMaterial();
        captured_ = true;
    }
}

void MeshEffect::OnDisabled() {
    // Stopping the tasks cuts a flash short; without this the effect material would stay.
    if (co.IsRunning()) RestoreDefault();
    ScriptBase::OnDisabled();
}

void MeshEffect::PlayEffect(const engine::Arg& o) {
    if (const auto number = o.As<int>()) {
        if (checkNumber >= 0 && *number != checkNumber) return;
    }
    engine::MeshRenderer* renderer = meshEffect.Alive();
    if (!renderer) return;
    if (materialEffect.empty()) {
        engine::Log::Error("MeshEffect on '" + Owner()->Name() + "': materialEffect is not set");
        return;
    }
    // An event raised before the first frame comes ahead of OnStart; the renderer still shows
    // its own material then, so take it now rather than restore nothing later.
    CaptureDefault();
    renderer->SetSharedMaterial(engine::Material::Shared(materialEffect));
    StopTask(co);
    co = StartTask(Flash());
}

engine::TimedTask MeshEffect::Flash() {
    co_await engine::WaitSeconds(kFlashSeconds);
    RestoreDefault();
}

void MeshEffect::RestoreDefault() {
    if (engine::MeshRenderer* r = meshEffect.Alive()) {
        if (defaultMaterialEffect) r->SetSharedMaterial(defaultMaterialEffect);
    }
}

}  // namespace game
