/*
 * Turns live canvases into textured quads for the renderer. DrawWorld and DrawOverlay gather the
 * canvases of their own mode, sort them back to front, and hand them one at a time to Draw with
 * the matrix that takes canvas units to clip space. Draw walks the elements through CanvasLayout,
 * adds quads for images and glyphs, and flushes at the end, so quads of two canvases never share a
 * matrix. Preload requests image textures ahead of that, and GlyphAtlas exposes the pixels of the
 * default font.
 */
#include "engine/ui/CanvasDrawing.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

namespace engine {

CanvasPass::Glyphs CanvasDrawing::GlyphAtlas() const {
    // The default font lives as long as the process, and with it its atlas.
    if (auto font = Font::Default()) return {font->Atlas().data(), Font::kAtlasSize};
    return {};
}

void CanvasDrawing::Preload(const Runtime& runtime, CanvasQuads& quads) const {
    for (Image* image : runtime.FindComponents<Image>())
        if (!image->texture.empty()) quads.Texture(image->texture);
}

void CanvasDrawing::DrawWorld(const Runtime& runtime, CanvasQuads& quads, const SceneObject& eye,
                              const Mat4& viewProj) const {
    const Vec3 eyePos = eye.Position(), eyeForward = eye.Forward();
    std::vector<std::pair<float, Canvas*>> world;
    for (Canvas* c : runtime.FindComponents<Canvas>()) {
        // The key is the depth along the view direction, not the straight-line distance: a canvas
        // offset by (3, 0, 4) from an eye looking along +z gets 4, not 5.
        if (c->IsLive() && c->renderMode == CanvasMode::WorldSpace)
            world.emplace_back(glm::dot(c->Owner()->Position() - eyePos, eyeForward), c);
    }
    // Stable, so canvases at equal depth keep the order in which they were found.
    std::stable_sort(world.begin(), world.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [depth, c] : world)
        Draw(*c, quads, viewProj * quads.WorldMatrix(c->Owner()));
}

void CanvasDrawing::DrawOverlay(const Runtime& runtime, CanvasQuads& quads) const {
    std::vector<Canvas*> overlays;
    for (Canvas* c : runtime.FindComponents<Canvas>())
        if (c->IsLive() && c->renderMode == CanvasMode::ScreenOverlay) overlays.push_back(c);
    // Lower sortOrder goes first and ends up underneath; ties keep the order in which they were
    // found.
    std::stable_sort(overlays.begin(), overlays.end(),
                     [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (Canvas* c : overlays) {
        const UiRect r = c->RootRect();
        // Only r.max is used, so the root rectangle is taken to start at (0, 0). Elements are
        // drawn at z = 0, inside the -1 to 1 range.
        Draw(*c, quads, glm::ortho(0.0f, r.max.x, 0.0f, r.max.y, -1.0f, 1.0f));
    }
}

void CanvasDrawing::Draw(Canvas& canvas, CanvasQuads& quads, const Mat4& mvp) {
    auto font = Font::Default();
    const unsigned glyphs = quads.GlyphTexture();
    CanvasLayout::Walk(canvas, [&](const UiNode& n) {
        // Skips this node only. The walk still visits its children, which inherit a zero alpha
        // through the product and are skipped in turn.
        if (n.alpha <= 0.0f) return;
        if (const Image* img = n.object->GetComponent<Image>(); img && img->IsLive()) {
            UiRect r = n.rect;
            Vec4 uvr = img->uvRect;
            const float fill = img->VisibleFill();
            if (img->fillMethod == FillMethod::Horizontal) {
                // Rectangle and uv width shrink together, so the image is cropped rather than
                // squeezed: x from 100 to 300 with a fill of 0.25 ends at 150 and shows a quarter
                // of the uv width.
                r.max.x = r.min.x + r.Size().x * fill;
                uvr.z *= fill;
            } else if (img->fillMethod == FillMethod::Vertical) {
                r.max.y = r.min.y + r.Size().y * fill;
                uvr.w *= fill;
            }
            if (fill > 0.0f) {
                const Vec3 c[4] = {{r.min.x, r.min.y, 0},
                                   {r.max.x, r.min.y, 0},
                                   {r.max.x, r.max.y, 0},
                                   {r.min.x, r.max.y, 0}};
                // Textures are stored top row first, so v grows downwards on screen.
                const Vec2 uv[4] = {{uvr.x, uvr.y + uvr.w},
                                    {uvr.x + uvr.z, uvr.y + uvr.w},
                                    {uvr.x + uvr.z, uvr.y},
                                    {uvr.x, uvr.y}};
                Rgba col = img->color;
                col.a *= n.alpha;
                quads.AddQuad(quads.Texture(img->texture), c, uv, col, 0.0f);
            }
        }
        // Text is added after the image of the same object, so a label lies over its own
        // background.
        if (const TextLabel* t = n.object->GetComponent<TextLabel>();
            t && t->IsLive() && font && glyphs && !t->text.empty()) {
            Rgba col = t->color;
            col.a *= n.alpha;
            for (const Font::Quad& q :
                 font->Layout(t->text, t->fontSize, n.rect, t->alignment, t->verticalAlignment)) {
                const Vec3 c[4] = {{q.min.x, q.min.y, 0},
                                   {q.max.x, q.min.y, 0},
                                   {q.max.x, q.max.y, 0},
                                   {q.min.x, q.max.y, 0}};
                const Vec2 uv[4] = {{q.uvMin.x, q.uvMax.y},
                                    {q.uvMax.x, q.uvMax.y},
                                    {q.uvMax.x, q.uvMin.y},
                                    {q.uvMin.x, q.uvMin.y}};
                quads.AddQuad(glyphs, c, uv, col, 1.0f);
            }
        }
    });
    quads.Flush(mvp);
}

}  // namespace engine
