/*
 * Dresses a mask in the piece just picked up by switching ready-made scene objects on and off. A
 * pick-up counts when its carrier number and piece type match; the code then returns every set to
 * its default look, shows one object and hides the ones listed against it. That reset relies on
 * default states recorded before anything is hidden. lastSelectedIndex carries the variant over to
 * later pieces that bring only a colour.
 */
#include "game/mask/CollectableSelector.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "framework/EventName.h"
#include "game/mask/AutoIndex.h"
#include "game/mask/Collectable.h"

namespace game {

using OrvGameBase::EventName;

namespace {

std::string Where(const engine::Component& c) {
    return "CollectableSelector on '" + (c.Owner() ? c.Owner()->Name() : std::string("?")) + "'";
}

}  // namespace

void CollectableSelector::OnEnabled() {
    AddEvent(EventName::AddCollactableToStack, ORV_LISTENER(&CollectableSelector::NewCollectable));
}

void CollectableSelector::OnStart() {
    EnsureStarted();
}

// The listener is registered on enable, so a pick-up can come before OnStart; the flag stops that
// later OnStart from recording states this selector has already changed.
void CollectableSelector::EnsureStarted() {
    if (started_) return;
    started_ = true;
    if (const AutoIndex* number = GetComponentInParent<AutoIndex>()) {
        selfIndex = number->selfIndex;
    } else {
        engine::Log::Error(Where(*this) +
                           ": no AutoIndex on the object or its parents (selfIndex); it shows "
                           "no pieces");
        selfIndex = kNoCarrier;
    }
    for (Hair& set : collectableSets) {
        set.disableObjectsDefaultState.assign(set.disableObjects.size(), false);
        for (size_t i = 0; i < set.disableObjects.size(); ++i) {
            const auto* obj = set.disableObjects[i].Alive();
            set.disableObjectsDefaultState[i] = obj && obj->ActiveSelf();
        }
    }
}

void CollectableSelector::FillMissingDefaults() {
    // Sets edited after start-up get defaults for their new entries, read now.
    for (Hair& set : collectableSets) {
        // Entries below the old size keep their value: their objects may be hidden by this
        // selector now, and reading them again would record false as the default.
        const size_t had = set.disableObjectsDefaultState.size();
        set.disableObjectsDefaultState.resize(set.disableObjects.size(), false);
        for (size_t i = had; i < set.disableObjects.size(); ++i) {
            const auto* obj = set.disableObjects[i].Alive();
            set.disableObjectsDefaultState[i] = obj && obj->ActiveSelf();
        }
    }
}

void CollectableSelector::NewCollectable(const engine::Arg& o) {
    EnsureStarted();
    Collectable* c = o.AsComponent<Collectable>().Get();
    if (!c || c->colliderAutoIndex != selfIndex || c->collectableType != collectableType) return;

    FillMissingDefaults();
    // The reset runs ahead of the index checks, so a piece with an unusable index leaves no piece
    // showing. lastSelectedIndex is untouched, and a later recolour brings the earlier variant
    // back.
    for (Hair& set : collectableSets) {
        for (auto& obj : set.collectables) {
            if (auto* alive = obj.Alive()) alive->SetActive(false);
        }
        for (size_t i = 0; i < set.disableObjects.size(); ++i) {
            if (auto* alive = set.disableObjects[i].Alive())
                alive->SetActive(set.disableObjectsDefaultState[i]);
        }
    }

    // Undefined (-1) becomes 0, the Red object. Brown (5) stays 5 here and is replaced further
    // down if the set has five objects or fewer.
    int colour = std::max(static_cast<int>(c->collectableColor), 0);
    lastColorIndex = colour;

    int variant = c->index;
    bool changed = false;
    if (variant == -1) {
        // A recolour of the piece shown now.
        variant = lastSelectedIndex;
        if (variant == -1) return;
    } else {
        changed = variant != lastSelectedIndex;
    }
    if (variant < 0 || variant >= static_cast<int>(collectableSets.size())) {
        engine::Log::Error(Where(*this) + ": piece index " + std::to_string(variant) +
                           " has no entry in collectableSets (" +
                           std::to_string(collectableSets.size()) + " sets)");
        return;
    }
    Hair& set = collectableSets[static_cast<size_t>(variant)];
    const int count = static_cast<int>(set.collectables.size());
    if (count == 0) {
        engine::Log::Error(Where(*this) + ": collectableSets[" + std::to_string(variant) +
                           "].collectables is empty");
        return;
    }
    if (colour >= count) {
        // Colours the set does not have are drawn at random, and later listeners see the draw.
        colour = GetRandom().Range(0, count);
        c->collectableColor = static_cast<CollectableColor>(colour);
    }
    engine::SceneObject* shown = set.collectables[static_cast<size_t>(colour)].Alive();
    if (!shown) return;

    lastCollected = shown;
    shown->SetActive(true);
    for (size_t i = 0; i < set.disableObjects.size(); ++i) {
        engine::SceneObject* obj = set.disableObjects[i].Alive();
        if (!obj) continue;
        // For a new variant the reset above has just run, so this reads the state to restore
        // later; for a recolour the recorded value stands.
        if (changed) set.disableObjectsDefaultState[i] = obj->ActiveSelf();
        obj->SetActive(false);
    }
    lastSelectedIndex = variant;
}

}  // namespace game
