#include "engine/ui/DebugOverlay.h"

#include "engine/core/Runtime.h"
#include "engine/ui/AnchoredRect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextLabel.h"

namespace engine {

DebugOverlay& DebugOverlay::Create(Runtime& runtime, std::function<std::string()> source) {
    SceneObject* root = runtime.CreateObject("Debug Overlay");
    root->AddComponent<Canvas>()->sortOrder = 20000;
    SceneObject* text = runtime.CreateObject("Text", root);
    auto* rect = text->AddComponent<AnchoredRect>();
    rect->anchorMin = Vec2(0.0f, 1.0f);
    rect->anchorMax = Vec2(0.0f, 1.0f);
    rect->pivot = Vec2(0.0f, 1.0f);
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
    runtime.KeepAcrossLoads(root);
    return *overlay;
}

void DebugOverlay::OnAfterFrame() {
    if (label_ && source) label_->SetText(source());
}

const std::string& DebugOverlay::Text() const {
    static const std::string empty;
    return label_ ? label_->text : empty;
}

}  // namespace engine
