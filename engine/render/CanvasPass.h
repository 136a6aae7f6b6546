#pragma once
// The interface pass as the renderer sees it. Canvases, their images and their text belong to
// the interface layer, which sits above the renderer, so the renderer draws them through a
// CanvasPass that the interface layer implements and installs when its types are registered
// (RegisterUiTypes). Without one installed the renderer draws no interface.
#include <cstdint>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class Runtime;
class SceneObject;

// What a canvas pass draws with: the renderer's textures and its batched interface quads.
class CanvasQuads {
public:
    // The texture of an asset file or a procedural texture by name; "" is plain white.
    virtual unsigned Texture(const std::string& name) = 0;
    // The glyph atlas the renderer uploaded from CanvasPass::GlyphAtlas(); 0 when there is
    // none.
    virtual unsigned GlyphTexture() const = 0;
    // The object's world matrix as the 3D picture of this frame uses it.
    virtual const Mat4& WorldMatrix(const SceneObject* object) = 0;
    // One quad (corners counter-clockwise from the bottom left); `mask` 0 draws the texture's
    // colour, 1 its red channel as the coverage of a glyph.
    virtual void AddQuad(unsigned texture, const Vec3 corners[4], const Vec2 uvs[4],
                         const Rgba& color, float mask) = 0;
    // Draws the quads added since the last flush through `mvp`.
    virtual void Flush(const Mat4& mvp) = 0;

protected:
    ~CanvasQuads() = default;
};

class CanvasPass {
public:
    // A single-channel atlas of `size` x `size` pixels, top row first.
    struct Glyphs {
        const uint8_t* pixels = nullptr;
        int size = 0;
    };

    virtual ~CanvasPass() = default;
    // The text's glyphs; no pixels when the interface has no font.
    virtual Glyphs GlyphAtlas() const = 0;
    // Asks for every texture the loaded scene's interface shows, so the first frame makes none.
    virtual void Preload(const Runtime& runtime, CanvasQuads& quads) const = 0;
    // The live world-space canvases seen from `eye`, each through its object's matrix under
    // `viewProj`.
    virtual void DrawWorld(const Runtime& runtime, CanvasQuads& quads, const SceneObject& eye,
                           const Mat4& viewProj) const = 0;
    // The live screen-overlay canvases, over everything else.
    virtual void DrawOverlay(const Runtime& runtime, CanvasQuads& quads) const = 0;

    // The pass the renderers draw with (process-wide, like the type registry it comes with).
    static void Install(const CanvasPass* pass);
    static const CanvasPass* Installed();
};

}  // namespace engine
