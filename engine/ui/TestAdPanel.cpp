/*
 * Builds and removes a full-screen panel out of ordinary interface objects. Show first clears any
 * earlier panel, then creates a canvas root with a backdrop, a title and, on request, a close
 * button beneath it; destroying that root is how Hide and the destructor take the panel down. The
 * panel_ reference to the root is the only state kept between calls.
 */
#include "engine/ui/TestAdPanel.h"

#include "engine/runtime/Runtime.h"
#include "engine/ui/AnchoredRect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

namespace engine {

namespace {
engine::SceneObject* Rect(engine::Runtime& rt, const char* name, engine::SceneObject* parent,
                          engine::Vec2 anchorMin, engine::Vec2 anchorMax, engine::Vec2 position,
                          engine::Vec2 size) {
    engine::SceneObject* o = rt.CreateObject(name, parent);
    auto* rect = o->AddComponent<engine::AnchoredRect>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->anchoredPosition = position;
    rect->size = size;
    return o;
}
}  // namespace

TestAdPanel::~TestAdPanel() {
    // The runtime may already be tearing its objects down; only a live panel is removed.
    if (panel_ && runtime_.ActiveOrNull() == &runtime_) runtime_.DestroyNow(panel_.Alive());
}

void TestAdPanel::Show(const std::string& title, bool withCloseButton,
                       std::function<void()> onClose) {
    // At most one panel exists: a second Show replaces the first, and on the first call this does
    // nothing because panel_ is empty.
    Hide();
    engine::SceneObject* root = runtime_.CreateObject("Test Ad Panel");
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortOrder = 10000;  // above every screen of the game
    runtime_.KeepAcrossLoads(root);

    // Full-screen backdrop: it also takes every touch, like a real ad.
    engine::SceneObject* back = Rect(runtime_, "Backdrop", root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // Image starts with raycastTarget true, so a touch outside the close button hits the backdrop,
    // which has no Button to click.
    back->AddComponent<engine::Image>()->color = engine::Rgba{0.08f, 0.08f, 0.12f, 0.96f};

    engine::SceneObject* label =
        Rect(runtime_, "Title", back, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 200});
    auto* text = label->AddComponent<engine::TextLabel>();
    text->text = title;
    text->fontSize = 96.0f;
    text->color = engine::Rgba{1, 1, 1, 1};

    if (withCloseButton) {
        engine::SceneObject* close =
            Rect(runtime_, "Close", back, {1, 1}, {1, 1}, {-110, -110}, {160, 160});
        close->AddComponent<engine::Image>()->color = engine::Rgba{0.85f, 0.2f, 0.2f, 1};
        // A click only runs onClose; nothing here hides the panel, so the callback has to call
        // Hide. Without a close button onClose is dropped.
        close->AddComponent<engine::Button>()->onClick = std::move(onClose);
        engine::SceneObject* x =
            Rect(runtime_, "X", close, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {160, 160});
        auto* xText = x->AddComponent<engine::TextLabel>();
        xText->text = "X";
        xText->fontSize = 96.0f;
        xText->color = engine::Rgba{1, 1, 1, 1};
    }
    panel_ = engine::Ref<engine::SceneObject>(root);
}

void TestAdPanel::Hide() {
    // The root may have been destroyed elsewhere, so it is checked first; the reset then makes
    // IsShown false in either case.
    if (engine::SceneObject* p = panel_.Alive()) runtime_.Destroy(p);
    panel_.Reset();
}

}  // namespace engine
