#pragma once
// Opacity and input switches for an interface subtree: alpha multiplies down the tree,
// `blocksRaycasts` false lets the pointer through every element below, `interactable` false
// stops the buttons below from clicking.
#include "engine/core/Component.h"
#include "engine/tween/AlphaTarget.h"

namespace engine {

class CanvasGroup : public Component, public AlphaTarget {
public:
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    bool interactable = true;

    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }
};

}  // namespace engine
