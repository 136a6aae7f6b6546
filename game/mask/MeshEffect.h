#pragma once
// Flashes a renderer with an effect material for a moment whenever a chosen bus event is
// raised (optionally only for one integer argument), then puts its own material back.
#include <memory>
#include <string>

#include "engine/core/Arg.h"
#include "engine/core/Object.h"
#include "engine/core/TimedTask.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "framework/EventName.h"
#include "framework/ScriptBase.h"

namespace game {

class MeshEffect : public OrvGameBase::ScriptBase {
public:
    engine::TaskHandle co;                         // the running flash
    engine::Ref<engine::MeshRenderer> meshEffect;  // the renderer to flash (may be absent)
    std::string materialEffect;                    // shared material shown during the flash
    // The renderer's own material, put back after the flash; captured when first started.
    std::shared_ptr<engine::Material> defaultMaterialEffect;
    OrvGameBase::EventName triggerEvent = OrvGameBase::EventName::Undefined;
    int checkNumber = -1;  // >= 0: only integer arguments equal to it flash

    void OnEnabled() override;
    void OnStart() override;
    void OnDisabled() override;

    void PlayEffect(const engine::Arg& o);

private:
    void CaptureDefault();
    void RestoreDefault();
    engine::TimedTask Flash();

    bool captured_ = false;
};

}  // namespace game
