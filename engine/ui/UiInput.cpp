/*
 * Turns touches into button clicks and tells gameplay input whether a pointer is over the
 * interface. Both uses go through Raycast, which searches the live overlay canvases from the
 * highest sort order down. Update runs as a frame system and keeps, per finger, the button a touch
 * began on, so that a click needs press and release on the same one.
 */
#include "engine/ui/UiInput.h"

#include <algorithm>

#include "engine/input/PointerOverUi.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

namespace engine {

namespace {

// Adapter between the platform's pointer query and the dispatcher. It holds a plain reference, so
// it must be replaced before the UiInput goes; the destructor does that by installing a base
// PointerOverUi.
class DispatcherPointer final : public PointerOverUi {
public:
    explicit DispatcherPointer(const UiInput& input) : input_(input) {}
    bool DispatcherActive() const override { return input_.Active(); }
    bool IsPointerOverElement(int pointerId) const override {
        return input_.IsPointerOverElement(pointerId);
    }

private:
    const UiInput& input_;
};

// One enabled Image or TextLabel with raycastTarget set is enough. Labels start with it off, so
// text over a button normally lets the touch through to the image behind.
bool IsRaycastTarget(const SceneObject& o) {
    if (const Image* i = o.GetComponent<Image>(); i && i->Enabled() && i->raycastTarget)
        return true;
    if (const TextLabel* t = o.GetComponent<TextLabel>(); t && t->Enabled() && t->raycastTarget)
        return true;
    return false;
}

}  // namespace

UiInput::UiInput(Runtime& runtime) : runtime_(runtime) {
    runtime.GetPlatform().SetPointer(std::make_unique<DispatcherPointer>(*this));
    // The callback captures this, so the dispatcher must stay alive for as long as the runtime
    // runs its frame systems.
    runtime.AddSystem(FrameSlot::FrameUpdate, [this] { Update(); });
}

UiInput::~UiInput() {
    runtime_.GetPlatform().SetPointer(std::make_unique<PointerOverUi>());
}

bool UiInput::Active() const {
    for (Canvas* c : runtime_.FindComponents<Canvas>())
        if (c->IsLive()) return true;
    return false;
}

UiInput::Hit UiInput::Raycast(Vec2 screen) const {
    std::vector<Canvas*> canvases;
    for (Canvas* c : runtime_.FindComponents<Canvas>())
        if (c->IsLive() && c->renderMode == CanvasMode::ScreenOverlay) canvases.push_back(c);
    // Drawn in sort order, so the last canvas drawn is tested first.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->sortOrder > b->sortOrder; });
    for (Canvas* c : canvases) {
        const Vec2 p = c->ScreenToCanvas(screen);
        Hit hit;
        CanvasLayout::Walk(*c, [&](const UiNode& n) {
            // Every matching node overwrites hit, so the last one in the walk wins. An element
            // that is not interactable still counts as a hit and hides what lies under it.
            if (n.blocks && IsRaycastTarget(*n.object) && n.rect.Contains(p)) {
                hit.object = n.object;  // later in drawing order: on top
                hit.interactable = n.interactable;
            }
        });
        if (hit.object) return hit;
    }
    return Hit{};
}

bool UiInput::IsPointerOverElement(int pointerId) const {
    const TouchInput& in = runtime_.Input();
    if (const Touch* t = in.Find(pointerId)) return Raycast(t->position).object != nullptr;
    // Pointer 0 is the primary pointer too: the mouse, which has a position without a touch,
    // or the finger that is down whatever its id.
    if (pointerId == 0) return Raycast(in.PrimaryPosition()).object != nullptr;
    return false;
}

void UiInput::Update() {
    for (const Touch& t : runtime_.Input().Touches()) {
        if (t.phase == TouchPhase::Began) {
            const Hit hit = Raycast(t.position);
            Button* b = hit.object ? hit.object->GetComponentInParent<Button>() : nullptr;
            // An empty reference is stored when the press misses a usable button, which also
            // replaces any older entry for this finger id.
            pressed_[t.fingerId] = b && hit.interactable && b->interactable && b->IsLive()
                                       ? Ref<Button>(b)
                                       : Ref<Button>();
        } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled) {
            auto it = pressed_.find(t.fingerId);
            if (it == pressed_.end()) continue;
            // The reference is copied out and the entry erased before the click, so the press is
            // used up whatever Click does.
            Ref<Button> pressed = it->second;
            pressed_.erase(it);
            if (!pressed || t.phase == TouchPhase::Cancelled) continue;
            const Hit hit = Raycast(t.position);
            Button* b = hit.object ? hit.object->GetComponentInParent<Button>() : nullptr;
            // The button must still be usable at release, not just at the press. Pressing button
            // A, sliding to B and letting go gives b = B against a stored A, so neither is
            // clicked.
            if (b == pressed.Get() && hit.interactable && b->interactable && b->IsLive())
                b->Click();
        }
    }
}

}  // namespace engine
