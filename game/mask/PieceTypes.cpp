/*
 * Makes the collectable classes and their two enums known to the type registry by name. The kinds
 * come from the shared CollectableTypes table, while the colours, fields and methods are listed
 * here by hand. Both enums are registered ahead of Collectable, whose fields use them.
 */
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Reflection.h"
#include "framework/ScriptBase.h"
#include "game/mask/Collectable.h"
#include "game/mask/CollectableColor.h"
#include "game/mask/CollectableType.h"
#include "game/mask/ManualCollectableAdder.h"
#include "game/mask/MaskTypes.h"

namespace game {

// In the chains below, each Range bounds the Field just before it, so keep the two together when
// adding or moving fields; index and randomIndex both accept -1 up to kMaxVariant.
void RegisterPieceTypes() {
    auto& r = engine::TypeRegistry::Get();
    std::vector<std::pair<std::string, int>> types;
    // Each table entry becomes a name and number pair, so a kind added to that table is registered
    // without an edit here.
    for (const CollectableTypeInfo& info : CollectableTypes())
        types.emplace_back(info.name, static_cast<int>(info.type));
    r.RegisterEnum<CollectableType>("CollectableType", types);
    // Unlike the kinds, these pairs are written out, so a colour added to the enum needs its own
    // entry here with the matching number.
    r.RegisterEnum<CollectableColor>("CollectableColor", {{"Undefined", -1},
                                                          {"Red", 0},
                                                          {"Black", 1},
                                                          {"Blue", 2},
                                                          {"Yellow", 3},
                                                          {"Pink", 4},
                                                          {"Brown", 5}});

    // Scene-set fields only: the pick-up state (carrier number, repeat list, latches) starts
    // fresh on every copy.
    r.Register<Collectable>("Collectable")
        .Base<OrvGameBase::ScriptBase>()
        .Field("collectableType", &Collectable::collectableType)
        .Field("collectableColor", &Collectable::collectableColor)
        .Field("index", &Collectable::index)
        .Range(-1, Collectable::kMaxVariant)
        .Field("randomIndex", &Collectable::randomIndex)
        .Range(-1, Collectable::kMaxVariant)
        .Field("randomColor", &Collectable::randomColor)
        .Field("physicalLength", &Collectable::physicalLength)
        .Field("destroyOnCollect", &Collectable::destroyOnCollect)
        .Field("disableOnCollect", &Collectable::disableOnCollect)
        .Field("meshEffect", &Collectable::meshEffect)
        .Field("materialEffect", &Collectable::materialEffect)
        .Method("SetDefaults", &Collectable::SetDefaults)
        .Method("ClearCollidedWithList", &Collectable::ClearCollidedWithList)
        .Method("RemoveMeFromCollector", &Collectable::RemoveMeFromCollector)
        .Method("MeshEffect", &Collectable::MeshEffect)
        .Method("AddForce", &Collectable::AddForce);
    r.Register<ManualCollectableAdder>("ManualCollectableAdder")
        .Base<OrvGameBase::ScriptBase>()
        .Field("collectables", &ManualCollectableAdder::collectables);
}

}  // namespace game
