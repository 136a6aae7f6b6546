#pragma once
// The level's table of thrown mouths and noses, indexed by the knocked-off piece's variant.
// One per level scene; a newer instance replaces an older one.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/mask/ThrowableItem.h"

namespace game {

class Throwables : public engine::Component {
public:
    static engine::Ref<Throwables> Instance;

    std::vector<ThrowableItem> throwableMouth;  // by the mouth piece's index
    std::vector<ThrowableItem> throwableNose;   // by the nose piece's index

    void OnCreate() override;
};

}  // namespace game
