#pragma once
// How the interface layer's canvases are drawn: each live canvas is walked in drawing order
// (CanvasLayout) and its images and text labels become the renderer's interface quads.
#include "engine/render/CanvasPass.h"

namespace engine {

class Canvas;

class CanvasDrawing final : public CanvasPass {
public:
    Glyphs GlyphAtlas() const override;
    void Preload(const Runtime& runtime, CanvasQuads& quads) const override;
    // Farthest first along the eye's forward: world-space canvases do not write depth (their
    // quads blend), so a nearer panel covers a farther one where they overlap.
    void DrawWorld(const Runtime& runtime, CanvasQuads& quads, const SceneObject& eye,
                   const Mat4& viewProj) const override;
    // In sort order, each at its own canvas resolution.
    void DrawOverlay(const Runtime& runtime, CanvasQuads& quads) const override;

private:
    static void Draw(Canvas& canvas, CanvasQuads& quads, const Mat4& mvp);
};

}  // namespace engine
