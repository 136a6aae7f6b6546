#pragma once
// The value pop-ups over masks. For now it holds the side channel with the world point where the
// next pop-up appears, written just before ItemCollectText is raised.
#include "engine/core/Math.h"
#include "framework/ScriptBase.h"

namespace game {

class NewItemTextController : public OrvGameBase::ScriptBase {
public:
    static engine::Vec3 Position;
};

}  // namespace game
