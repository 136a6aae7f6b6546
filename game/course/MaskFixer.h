#pragma once
// A gate that masks pass through. A fixing gate gives a mask back the piece it lost last; a
// colouring gate paints a bare mask in a random body colour and recolours the hair, beard and
// eyebrows of a painted one. Either kind can show and hide decorations as a mask passes. Each
// numbered object is handled once.
#include <vector>

#include "engine/core/Object.h"
#include "framework/ScriptBase.h"
#include "game/course/FixerType.h"
#include "game/mask/CollectableColor.h"

namespace engine {
class Collider;
class SceneObject;
}  // namespace engine

namespace game {

class Collectable;

class MaskFixer : public OrvGameBase::ScriptBase {
public:
    // Value a first painting adds to the mask.
    static constexpr int kPaintValue = 2;

    FixerType fixerType = FixerType::Fix;
    std::vector<int> randomIndex;  // body colours (material indices) for a first painting
    std::vector<engine::Ref<engine::SceneObject>> activateOnTrigger;
    std::vector<engine::Ref<engine::SceneObject>> deactivateOnTrigger;
    bool useTweenForActivation = false;  // show and hide with a short scale tween
    std::vector<int> collidedWithList;   // numbers of the objects already handled
    // Message carrier for recolouring; its type, colour and target are overwritten each time.
    engine::Ref<Collectable> colorChanger;
    std::vector<CollectableColor> randomColors;  // colours for a recolouring

    void OnStart() override;
    void OnTriggerEntered(engine::Collider& other) override;

private:
    void Fix(engine::SceneObject& mask);
    void SetColor(engine::SceneObject& mask);
    void ShowAndHide();
};

}  // namespace game
