#pragma once
// Walks an interface tree in drawing order (parents first, siblings in order, so later
// siblings are on top) and gives each active element its rectangle on the canvas, its
// opacity and its input switches. The canvas drawing (CanvasDrawing) and the input dispatcher
// both use it.
#include <functional>

#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;
class SceneObject;

struct UiNode {
    SceneObject* object = nullptr;
    UiRect rect;         // canvas units
    float alpha = 1.0f;  // product of the canvas groups above and on it
    bool blocks = true;  // every canvas group above blocks raycasts
    bool interactable = true;
};

class CanvasLayout {
public:
    static void Walk(Canvas& canvas, const std::function<void(const UiNode&)>& visit);
    // The rectangle of one element on its canvas (its own canvas root when it has none).
    static UiRect RectOf(const SceneObject& object);
};

}  // namespace engine
