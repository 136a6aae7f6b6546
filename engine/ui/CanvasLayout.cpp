/*
 * Works out where the elements of a canvas lie by carrying a Frame, a local rectangle plus its
 * transform to the canvas, down the object tree. Step derives a child's frame from its parent's.
 * Walk starts at the canvas root and goes depth first, handing down alpha and input switches as
 * well, while RectOf climbs from one object to its nearest canvas and replays the same steps
 * downwards.
 */
#include "engine/ui/CanvasLayout.h"

#include <optional>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/AnchoredRect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

namespace {

// Canvas point = offset + scale * local point.
struct Affine {
    Vec2 offset{0.0f};
    Vec2 scale{1.0f};
    Vec2 Apply(Vec2 p) const { return offset + scale * p; }
};

struct Frame {
    UiRect local;  // rectangle in its parent's local units
    Affine toCanvas;
    // The canvas's safe area, in the same units, while this is the canvas's own frame; its
    // children that ask for it lay out inside it.
    std::optional<UiRect> safe;
};

Frame Step(const SceneObject& o, const Frame& parent) {
    const AnchoredRect* ar = o.GetComponent<AnchoredRect>();
    if (!ar) return parent;  // plain objects pass their parent's rectangle through
    // `safe` stays unset here, so the safe area reaches only elements with no other AnchoredRect
    // between them and the canvas; plain objects hand it on with the whole parent frame.
    Frame f;
    f.local = ar->Layout(ar->safeArea && parent.safe ? *parent.safe : parent.local);
    const Vec2 pivot = f.local.min + f.local.Size() * ar->pivot;
    const Vec2 s(o.LocalScale().x, o.LocalScale().y);
    f.toCanvas.scale = parent.toCanvas.scale * s;
    // Scales about the pivot, which must stay put. With an identity parent, pivot 100 and s = 2,
    // the offset is -100: point 100 maps to 100, and 150 maps to 200.
    f.toCanvas.offset = parent.toCanvas.offset + parent.toCanvas.scale * (pivot - s * pivot);
    return f;
}

UiRect ToCanvas(const Frame& f) {
    const Vec2 a = f.toCanvas.Apply(f.local.min), b = f.toCanvas.Apply(f.local.max);
    // A negative scale swaps the corners; sorting them keeps min below max.
    return UiRect{glm::min(a, b), glm::max(a, b)};
}

void WalkChildren(const SceneObject& o, const Frame& frame, const UiNode& node,
                  const std::function<void(const UiNode&)>& visit) {
    for (SceneObject* c : o.Children()) {
        if (!c->ActiveInScene()) continue;
        const Frame f = Step(*c, frame);
        // A fresh copy of the parent's node for each child, so one sibling's group does not leak
        // into the next.
        UiNode n = node;
        n.object = c;
        n.rect = ToCanvas(f);
        // A disabled group changes nothing. The switches can only be turned off on the way down: a
        // group cannot re-enable what one above it blocked.
        if (const CanvasGroup* g = c->GetComponent<CanvasGroup>(); g && g->Enabled()) {
            n.alpha *= g->alpha;
            n.blocks = n.blocks && g->blocksRaycasts;
            n.interactable = n.interactable && g->interactable;
        }
        visit(n);
        WalkChildren(*c, f, n, visit);
    }
}

}  // namespace

void CanvasLayout::Walk(Canvas& canvas, const std::function<void(const UiNode&)>& visit) {
    SceneObject& root = *canvas.Owner();
    if (!root.ActiveInScene()) return;
    Frame f;
    f.local = canvas.RootRect();
    f.safe = canvas.SafeRect();
    UiNode n;
    n.object = &root;
    n.rect = f.local;
    if (const CanvasGroup* g = root.GetComponent<CanvasGroup>(); g && g->Enabled()) {
        n.alpha = g->alpha;
        n.blocks = g->blocksRaycasts;
        n.interactable = g->interactable;
    }
    visit(n);
    WalkChildren(root, f, n, visit);
}

UiRect CanvasLayout::RectOf(const SceneObject& object) {
    std::vector<const SceneObject*> chain;
    const SceneObject* canvasObject = nullptr;
    // The canvas object itself stays out of the chain, since its frame is the root rectangle.
    // Activity is not tested, so inactive objects get a rectangle too.
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        if (o->GetComponent<Canvas>()) {
            canvasObject = o;
            break;
        }
        chain.push_back(o);
    }
    Frame f;
    if (canvasObject) {
        const Canvas* canvas = canvasObject->GetComponent<Canvas>();
        f.local = canvas->RootRect();
        f.safe = canvas->SafeRect();
    }
    // The chain was gathered child first, and Step needs the parent's frame, hence the reverse
    // order.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        f = Step(**it, f);
    return ToCanvas(f);
}

}  // namespace engine
