/*
 * Builds a text panel in the top-left corner of the screen and keeps it current. Create makes a
 * canvas root with a backdrop and a label, and hands both to the DebugOverlay component on that
 * root. OnAfterFrame then pulls text from `source`, sets it on the label and lays it out once more
 * to size the backdrop. With `source` empty, updates stop and the last text stays.
 */
#include "engine/ui/DebugOverlay.h"

#include <algorithm>

#include "engine/runtime/Runtime.h"
#include "engine/ui/AnchoredRect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

namespace engine {

DebugOverlay& DebugOverlay::Create(Runtime& runtime, std::function<std::string()> source) {
    SceneObject* root = runtime.CreateObject("Debug Overlay");
    root->AddComponent<Canvas>()->sortOrder = 20000;
    // A dark panel under the lines keeps them readable over a bright scene and the head-up
    // display; it takes no touches.
    SceneObject* backdrop = runtime.CreateObject("Backdrop", root);
    auto* backdropRect = backdrop->AddComponent<AnchoredRect>();
    // Anchors and pivot all sit at the top-left corner, so anchoredPosition is the offset between
    // the two corners, with negative y pointing down.
    backdropRect->anchorMin = Vec2(0.0f, 1.0f);
    backdropRect->anchorMax = Vec2(0.0f, 1.0f);
    backdropRect->pivot = Vec2(0.0f, 1.0f);
    backdropRect->anchoredPosition = Vec2(12.0f, -12.0f);
    // Nothing shows until OnAfterFrame has measured some text.
    backdropRect->size = Vec2(0.0f);
    auto* panel = backdrop->AddComponent<Image>();
    panel->color = Rgba{0.0f, 0.0f, 0.0f, 0.62f};
    panel->raycastTarget = false;
    SceneObject* text = runtime.CreateObject("Text", root);
    auto* rect = text->AddComponent<AnchoredRect>();
    rect->anchorMin = Vec2(0.0f, 1.0f);
    rect->anchorMax = Vec2(0.0f, 1.0f);
    rect->pivot = Vec2(0.0f, 1.0f);
    // Starts 12 units further in than the backdrop on both axes, which forms the left and top
    // margin.
    rect->anchoredPosition = Vec2(24.0f, -24.0f);
    // Lines run down from the top-left corner, as many as the screen holds.
    rect->size = Vec2(1032.0f, 1872.0f);
    auto* label = text->AddComponent<TextLabel>();
    label->fontSize = 30.0f;
    label->color = Rgba{1.0f, 1.0f, 0.3f, 1.0f};
    label->alignment = TextAlign::Left;
    label->verticalAlignment = TextVerticalAlign::Top;
    auto* overlay = root->AddComponent<DebugOverlay>();
    overlay->source = std::move(source);
    overlay->label_ = label;
    overlay->backdrop_ = backdropRect;
    runtime.KeepAcrossLoads(root);
    return *overlay;
}

void DebugOverlay::OnAfterFrame() {
    if (!label_ || !source) return;
    label_->SetText(source());
    if (!backdrop_) return;
    // The panel covers the laid-out lines and a margin.
    const auto* rect = label_->Owner()->GetComponent<AnchoredRect>();
    const std::shared_ptr<const Font> font = Font::Default();
    if (!rect || !font) return;
    // Measured in a rectangle at the origin: only the extent of the text matters, not its place on
    // screen.
    const UiRect area{Vec2(0.0f), rect->size};
    float right = 0.0f, bottom = rect->size.y;
    for (const Font::Quad& q : font->Layout(label_->text, label_->fontSize, area, label_->alignment,
                                            label_->verticalAlignment)) {
        right = std::max(right, q.max.x);
        bottom = std::min(bottom, q.min.y);
    }
    // The 24 is the 12 unit margin on both sides. With a height of 1872, glyphs reaching right to
    // 400 and down to 1772 give a panel of 424 by 124.
    backdrop_->size =
        label_->text.empty() ? Vec2(0.0f) : Vec2(right + 24.0f, rect->size.y - bottom + 24.0f);
}

const std::string& DebugOverlay::Text() const {
    // Static, so the returned reference stays valid when there is no label.
    static const std::string empty;
    return label_ ? label_->text : empty;
}

}  // namespace engine
