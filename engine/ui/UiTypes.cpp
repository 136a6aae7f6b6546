/*
 * Describes the interface components to the type registry, pairing each text name with an enum
 * value, a member pointer or a method, and then hands the renderer the object that draws canvases.
 * It is a single function, to be run before anything looks these types up by name.
 */
#include "engine/ui/UiTypes.h"

#include "engine/core/Reflection.h"
#include "engine/render/CanvasPass.h"
#include "engine/ui/AnchoredRect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasDrawing.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

namespace engine {

void RegisterUiTypes() {
    auto& r = TypeRegistry::Get();
    r.RegisterEnum<CanvasMode>("CanvasMode", {{"ScreenOverlay", 0}, {"WorldSpace", 1}});
    // The numbers repeat the enumerators in Image.h, so Vertical must stay 2 in both places, and a
    // new fill method needs a pair here too.
    r.RegisterEnum<FillMethod>("FillMethod", {{"None", 0}, {"Horizontal", 1}, {"Vertical", 2}});
    r.RegisterEnum<TextAlign>("TextAlign", {{"Left", 0}, {"Center", 1}, {"Right", 2}});
    r.RegisterEnum<TextVerticalAlign>("TextVerticalAlign",
                                      {{"Top", 0}, {"Middle", 1}, {"Bottom", 2}});
    r.Register<Canvas>("Canvas")
        .Field("renderMode", &Canvas::renderMode)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("sortOrder", &Canvas::sortOrder);
    r.Register<AnchoredRect>("AnchoredRect")
        .Field("anchorMin", &AnchoredRect::anchorMin)
        .Field("anchorMax", &AnchoredRect::anchorMax)
        .Field("pivot", &AnchoredRect::pivot)
        .Field("anchoredPosition", &AnchoredRect::anchoredPosition)
        .Field("size", &AnchoredRect::size)
        .Field("safeArea", &AnchoredRect::safeArea);
    r.Register<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("interactable", &CanvasGroup::interactable);
    r.Register<Image>("Image")
        .Field("color", &Image::color)
        .Field("texture", &Image::texture)
        .Field("uvRect", &Image::uvRect)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillAmount", &Image::fillAmount)
        .Field("raycastTarget", &Image::raycastTarget);
    // Range follows the fontSize field and bounds that one, 1 to 1000; the default of 36 lies
    // inside.
    r.Register<TextLabel>("TextLabel")
        .Field("text", &TextLabel::text)
        .Field("fontSize", &TextLabel::fontSize)
        .Range(1, 1000)
        .Field("color", &TextLabel::color)
        .Field("alignment", &TextLabel::alignment)
        .Field("verticalAlignment", &TextLabel::verticalAlignment)
        .Field("raycastTarget", &TextLabel::raycastTarget);
    // The onClick callback that code can set, as the test ad panel does, is not among the
    // registered fields; target, method and interactable are, along with Click as a method
    // callable by name.
    r.Register<Button>("Button")
        .Field("target", &Button::target)
        .Field("method", &Button::method)
        .Field("interactable", &Button::interactable)
        .Method("Click", &Button::Click);
    // The renderer draws the canvases through this (it sits below the interface layer).
    static const CanvasDrawing drawing;
    // Install receives a bare pointer, so the drawing object is static: it outlives this function,
    // and a repeated call passes the same address again.
    CanvasPass::Install(&drawing);
}

}  // namespace engine
