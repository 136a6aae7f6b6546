#include "engine/core/Reflection.h"
#include "framework/ScriptBase.h"
#include "game/AreaTypes.h"
#include "game/flow/Ads.h"
#include "game/flow/Analytics.h"
#include "game/flow/Notifications.h"
#include "game/flow/ReviewPopUp.h"

namespace game {

void RegisterFlowTypes() {
    auto& r = engine::TypeRegistry::Get();
    r.Register<Ads>("Ads");
    r.Register<Analytics>("Analytics");
    r.Register<ReviewPopUp>("ReviewPopUp");
    r.Register<Notifications>("Notifications");
}

}  // namespace game
