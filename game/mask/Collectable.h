#pragma once
// Anything the runner can pick up: a face piece, lipstick, money or a whole mask. A pick-up is
// announced on the bus (AddCollactableToStack with the collectable itself); the carrier's
// components decide what to do with it by its type, variant, colour and `colliderAutoIndex`.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TimedTask.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "framework/ScriptBase.h"
#include "game/mask/CollectableColor.h"
#include "game/mask/CollectableType.h"

namespace engine {
class Collider;
struct Collision;
class SceneObject;
}  // namespace engine

namespace game {

class Collectable : public OrvGameBase::ScriptBase {
public:
    Collectable() { physicalLength = 1.0f; }

    CollectableType collectableType = CollectableType::Undefined;
    CollectableColor collectableColor = CollectableColor::Undefined;
    // Variant within the type; -1: no variant, only a recolour of what is shown.
    int index = 0;
    // When non-empty, `index` / `collectableColor` are drawn from these at pick-up.
    std::vector<int> randomIndex;
    std::vector<int> randomColor;
    // Length of a whole mask along the run, for spacing in the column.
    float physicalLength = 1.0f;
    bool destroyOnCollect = false;
    bool disableOnCollect = false;
    engine::Ref<engine::SceneObject> selfTransform;  // the item's own object, taken at creation
    engine::Vec3 defaultScale{1.0f};                 // local scale when first started
    // Number of the carrier that picked the item up (also written by recoveries and gates).
    int colliderAutoIndex = 0;
    std::vector<int> collidedWithList;  // carriers that have picked it up already
    bool locked = false;                // slow-motion latch of AddForce; never cleared
    bool isCollected = false;           // a whole mask picked up by contact
    // Set by whoever takes it out of the column: true falls away, false hops ahead.
    bool dropSet = false;
    engine::Ref<engine::MeshRenderer> meshEffect;  // flashes at pick-up; may be absent
    std::string materialEffect;                    // shared material name of the flash
    std::shared_ptr<engine::Material> defaultMaterialEffect;
    engine::Ref<engine::SceneObject> collidedWith;  // the object that picked it up
    engine::TaskHandle co;                          // the running flash

    void SetDefaults();
    engine::Vec3 GetDefaultScale() const { return defaultScale; }
    void ClearCollidedWithList() { collidedWithList.clear(); }
    void RemoveMeFromCollector();
    void MeshEffect();
    void AddForce(const engine::Arg& o);

    // Variant numbers run from -1 (none) to kMaxVariant; the mask adds small offsets to them
    // to pick blend shapes, so values near the integer's limit are refused at load (the
    // fields' declared range).
    static constexpr int kMaxVariant = 999;

    void OnCreate() override;
    void OnEnabled() override;
    void OnStart() override;
    void OnTriggerEntered(engine::Collider& other) override;
    void OnCollisionStarted(const engine::Collision& collision) override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    bool OpenForPickUp() const;
    // The checks shared by both pick-up paths; records the carrier when it may take the item.
    bool Accepts(engine::SceneObject& other, bool byContact);
    void DrawRandomVariant();
    void FinishPickUp();
    engine::TimedTask Flash();
    void RestoreFlashedMaterial();

    // Set once the item's object is due to be destroyed: later contacts of the same frame
    // must not announce it again.
    bool pickUpClosed_ = false;
};

}  // namespace game
