/*
 * Turns the live state of the masks into JSON. The static functions read components, stored values
 * and the game's static fields at the moment they are called, and keep nothing themselves.
 * Position traces are the exception: SetTraced names the objects, and repeated Sample calls add to
 * the list that Trace returns. References to objects that may be gone are tested before use.
 */
#include "app/MaskReport.h"

#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "game/course/MaskLevelController.h"
#include "game/course/OrvEventTrigger.h"
#include "game/mask/AutoIndex.h"
#include "game/mask/Collectable.h"
#include "game/mask/Collector.h"
#include "game/mask/ItemValueCounter.h"
#include "game/mask/MaskAnimator.h"
#include "game/mask/MaskStateBehaviour.h"

namespace app {
namespace {

// The braces hold plain numbers, so the JSON library builds an array [x, y, z], not an object.
nlohmann::json Vec(const engine::Vec3& v) {
    return {v.x, v.y, v.z};
}

std::string NameOf(const engine::Component& c) {
    return c.Owner() ? c.Owner()->Name() : std::string();
}

}  // namespace

// An argument that holds no collectable gives an empty reference, which is tested before any field
// is read; nullptr becomes JSON null.
nlohmann::json MaskReport::DescribeArg(const engine::Arg& arg) {
    engine::Ref<game::Collectable> c = arg.AsComponent<game::Collectable>();
    if (!c.Get()) return nullptr;
    return {{"type", "Collectable"},
            {"object", NameOf(*c.Get())},
            {"collectableType", game::CollectableTypeName(c->collectableType)},
            {"index", c->index},
            {"collectableColor", static_cast<int>(c->collectableColor)},
            {"colliderAutoIndex", c->colliderAutoIndex},
            {"isCollected", c->isCollected},
            {"dropSet", c->dropSet}};
}

// Reads a static field that later raises may change, so call it while the event is being raised.
// StartJiggle has its number in a different class from the other three events.
nlohmann::json MaskReport::TargetOf(OrvGameBase::EventName name) {
    using OrvGameBase::EventName;
    switch (name) {
        case EventName::RemoveMaskParts:
        case EventName::StopJiggle:
        case EventName::ChangeMaskColor:
            return game::OrvEventTrigger::TriggerAutoIndex;
        case EventName::StartJiggle:
            return game::MaskStateBehaviour::TriggerAutoIndex;
        default:
            return nullptr;
    }
}

// An object counts as a mask here when it has an ItemValueCounter. The keys "pieces", "level" and
// "isPlayer" are left out, not null, when the component behind them is missing.
nlohmann::json MaskReport::Masks(engine::Runtime& rt) {
    nlohmann::json out = nlohmann::json::array();
    for (auto* counter : rt.FindComponents<game::ItemValueCounter>()) {
        if (!counter->Owner()) continue;
        nlohmann::json m{{"object", counter->Owner()->Name()},
                         {"selfIndex", counter->selfIndex},
                         {"value", counter->value}};
        // Made as an array explicitly: a default JSON value is null, and a mask without pieces
        // should show [].
        nlohmann::json owned = nlohmann::json::array();
        for (auto t : counter->ownedPieces)
            owned.push_back(game::CollectableTypeName(t));
        m["ownedPieces"] = owned;
        if (auto* anim = counter->Owner()->GetComponent<game::MaskAnimator>()) {
            nlohmann::json shown = nlohmann::json::array();
            // Pieces already gone are skipped, so the list can be shorter than lastCollectables.
            for (const auto& p : anim->lastCollectables) {
                if (p.Get())
                    shown.push_back(
                        {{"collectableType", game::CollectableTypeName(p.Get()->collectableType)},
                         {"index", p.Get()->index}});
            }
            m["pieces"] = shown;
        }
        if (auto* level = counter->Owner()->GetComponent<game::MaskLevelController>()) {
            m["level"] = level->currentLevel;
            m["isPlayer"] = level->isPlayer;
        }
        // A sold mask loses its collectable; a mask still on the course or in the column keeps it.
        m["collectable"] = counter->Owner()->GetComponent<game::Collectable>() != nullptr;
        m["position"] = Vec(counter->Owner()->Position());
        out.push_back(m);
    }
    return out;
}

int MaskReport::StoredCoins(engine::Runtime& rt) {
    // Gives 0 when nothing has been stored yet.
    return rt.Prefs().GetInt("CurrentCoin", 0);
}

int MaskReport::StoredHighScore(engine::Runtime& rt) {
    return rt.Prefs().GetInt("HighScore", 0);
}

int MaskReport::RunnerLevel() {
    return game::MaskLevelController::PlayerLevel;
}

// An entry whose object is gone keeps its place as "released", so positions and length still match
// the column.
nlohmann::json MaskReport::Column() {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& c : game::Collector::Collectables)
        out.push_back(c.Get() && c.Get()->Owner() ? c.Get()->Owner()->Name() : "released");
    return out;
}

// An interval of zero or less becomes 1, because Sample uses it as a divisor. Entries already
// recorded stay.
void MaskReport::SetTraced(std::vector<std::string> names, int everyFrames) {
    names_ = std::move(names);
    every_ = everyFrames > 0 ? everyFrames : 1;
}

// Meant to be called once a frame; with an interval of 5 it records on frames 0, 5, 10 and so on.
void MaskReport::Sample(engine::Runtime& rt) {
    const long frame = rt.GetTime().frameCount;
    if (names_.empty() || frame % every_ != 0) return;
    for (const auto& n : names_) {
        // Looked up anew at each sample, so an object that appears late is picked up and a missing
        // one just leaves a gap.
        engine::SceneObject* o = rt.FindByName(n);
        if (!o) continue;
        trace_.push_back({{"frame", frame}, {"name", n}, {"position", Vec(o->Position())}});
    }
}

}  // namespace app
