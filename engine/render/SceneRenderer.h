#pragma once
// The GL ES 3 renderer: draws the live mesh renderers of the scene through the main camera
// with one directional light, ambient light and distance fog, then particle bursts, debug
// lines, world-space canvases and the screen overlay canvases; shadows from the light and
// multisampling follow the platform's quality settings. A runtime service: once given
// a viewport it draws in the Render slot of every frame (or on demand with Render()). GL
// objects are made on first draw in the context that is current then, which must outlive
// the runtime.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/debug/DebugLines.h"
#include "engine/render/CanvasPass.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/RenderScale.h"
#include "engine/runtime/Runtime.h"

namespace engine {

class Camera;
class Environment;
class Mesh;
class SkinnedMeshRenderer;

class SceneRenderer final : public RuntimeService, private CanvasQuads {
public:
    struct Stats {
        int drawCalls = 0;
        long triangles = 0;
        int culled = 0;  // mesh renderers skipped as outside the view
        // The shadow map's depth pass, counted apart from the picture's draws.
        int shadowDrawCalls = 0;
        long shadowTriangles = 0;
        int samples = 0;  // multisampling samples the scene was drawn with; 0 = none
        // Shaders linked, meshes uploaded and textures made while drawing (0 once preloaded).
        int loads = 0;
        // The 3D picture's size in pixels and its fraction of the viewport's (render scale).
        int sceneWidth = 0, sceneHeight = 0;
        float scale = 1.0f;
    };

    explicit SceneRenderer(Runtime& runtime);
    ~SceneRenderer() override;

    // Size of the framebuffer in pixels; also becomes the screen resolution the game sees.
    void SetViewport(int width, int height);
    // Draw in the Render slot of each frame (windowed play); off: only on Render().
    void SetAutoRender(bool on) { autoRender_ = on; }
    void Render();
    // The 3D picture is drawn at `scale` (RenderScale::kFloor to 1) of the viewport's
    // resolution and stretched over it; the screen overlay canvases are always drawn at the
    // full resolution. Ends the adaptive scale.
    void SetRenderScale(float scale);
    // The scale follows the lengths of the frames drawn in the Render slot (RenderScale)
    // against the budget of the runtime's target frame rate; off: the last fixed scale.
    void SetAdaptiveScale(bool on);
    bool AdaptiveScale() const { return adaptive_; }
    // The scale the next frame's 3D picture is drawn at.
    float CurrentScale() const { return adaptive_ ? scaler_.Scale() : fixedScale_; }
    // Links the shaders the quality settings draw with (the shadowed ones only while shadows
    // are on) and uploads the meshes and textures of the loaded scene's renderers now (after a
    // scene load), so that the first drawn frame builds nothing. The first preload of a GL
    // context (with a viewport) also draws the frame once, each draw cut to one primitive of
    // one instance: a driver that generates code per draw state (a software rasteriser) does
    // so then, behind the load, instead of in the first frame shown.
    void Preload();
    const Stats& LastStats() const { return stats_; }
    // After the GL context was lost and given back (a browser page's WebGL context on a phone
    // short of memory): every GL object of the old context is gone, so the renderer forgets
    // them all without deleting and builds its programs, buffers, meshes and textures again
    // for the loaded scene, as Preload does. The scene itself is untouched.
    void RestoreAfterContextLoss();
    // The framebuffer as RGBA rows from the top.
    std::vector<uint8_t> ReadPixels() const;
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Folder that texture file names are relative to (the assets folder).
    static void SetAssetRoot(std::string path);
    // Folder where renderers made afterwards keep their linked shader programs between runs
    // (ProgramCache); empty (the default): programs are linked from source each time.
    static void SetProgramCacheFolder(std::filesystem::path folder);
    // Whether renderers made afterwards draw the warm-up frame at a context's first preload
    // (on by default; off: as a comparison for benches).
    static void SetWarmUp(bool on);
    // Where this renderer's programs came from.
    const ProgramCache& Programs() const { return *programs_; }

    // The GL state a draw call is made in, as far as a driver that generates code per draw
    // state tells them apart: the program, the target, the vertex layout (1: the interface's,
    // 2: mixed blend-shape vertices, 3: a mesh's), the textures its program samples (-1: none),
    // blending, depth and culling.
    struct DrawKey {
        int mode, program, framebuffer, layout, texture, shadowTexture, blend, blendSrc, blendDst,
            depthTest, depthFunc, depthWrite, cull, polygonOffset;
        auto operator<=>(const DrawKey&) const = default;
    };
    // While on, every draw call notes its DrawKey (a few GL queries each: for tests and
    // benches, not for play). Turning it on or off forgets the states noted so far.
    void RecordDrawStates(bool on);
    const std::set<DrawKey>& DrawStates() const { return drawStates_; }

private:
    struct GpuMesh;
    struct MeshBounds;
    struct Lod;
    struct UiVertex {
        float x, y, z, u, v, r, g, b, a, mask;
    };
    struct UiBatch {
        unsigned texture;
        size_t first, count;
        bool plainOnly;  // only untextured quads so far: any texture will do
    };

    // Per-instance data of the lit shader: model matrix, normal matrix, base colour.
    static constexpr int kInstanceFloats = 16 + 9 + 4;

    void Init();
    // Draws the frame once, cut short, at the first preload of a context (see Preload).
    void WarmUp();
    // Every draw call of the renderer: instanced triangles of the bound mesh (its program
    // sampling the texture units of the bit mask `units`: 1 the first, 2 the second), or
    // vertices of the bound array (through the interface's program, sampling the first).
    void DrawElements(int indices, int instances, int units);
    void DrawArrays(unsigned mode, int first, int count);
    void NoteDrawState(unsigned mode, int units);
    // Drops every GL object name the renderer holds, without deleting (the context that made
    // them is gone), back to the state before the first draw.
    void ForgetGpuObjects();
    // LocalToWorld of an object, computed once per frame for each object and its ancestors.
    const Mat4& WorldMatrix(const SceneObject* object) override;
    void BindInstances(size_t first);
    // The scene's meshes, lit, fogged and shadowed, as a sequence of passes over one frame's
    // MeshFrame: each pass fills in what the later ones read.
    struct DrawState;
    struct MeshFrame;
    void DrawMeshes(const Camera& cam, const Mat4& viewProj);
    // The first live light and environment, and the camera's position.
    void GatherLighting(MeshFrame& frame);
    // Every live mesh renderer in view (with the detail it is drawn with) and every shadow
    // caster, in view or not; counts the culled ones.
    void CollectRenderers(MeshFrame& frame);
    // Sorts the items (opaque nearest first, then transparent farthest first) and groups
    // opaque ones of one state into instanced draws.
    void BatchDraws(MeshFrame& frame);
    // The shadow map's view over what the camera sees, and the casters that fall into it.
    void FitShadowMap(MeshFrame& frame);
    // Casters of one mesh become one instanced draw of the depth pass.
    void BatchCasters(MeshFrame& frame);
    // Per-instance data of every draw and then every caster draw, streamed in one upload.
    void FillInstances(const MeshFrame& frame);
    // CPU-mixed vertices of every blend-shape mesh drawn or casting, streamed in one upload.
    void MixBlendShapes(MeshFrame& frame);
    // Binds the mixed vertices of a blend-shape mesh for drawing.
    void BindBlended(const MeshFrame& frame, const SkinnedMeshRenderer& r,
                     const std::shared_ptr<const Mesh>& mesh);
    // The casters' depth into the shadow map, which is then bound for the lit pass.
    void DrawShadowDepth(const MeshFrame& frame);
    // The frame's camera, light, fog and shadow uniforms into every lit variant in use.
    void SetLitUniforms(const MeshFrame& frame);
    // The draw list in order, switching program, material state and blending as it goes.
    void DrawItems(const MeshFrame& frame);
    // The text of a shader file of the assets folder, read once per renderer (empty and
    // logged when it cannot be read).
    const std::string& Shader(const std::string& name);
    // A program of two shader files; 0 when either cannot be read.
    unsigned LinkShaders(const std::string& vertex, const std::string& fragment);
    // Binds the multisampled framebuffer for `samples` (made or remade as needed) and gives
    // the samples it has, or 0 when multisampling is off or the driver refuses it.
    int BeginMultisampling(int samples);
    void ReleaseMultisampling();
    // Makes (or remakes for a new size) the framebuffer the scaled 3D picture is drawn or
    // resolved into; false when the driver refuses it (the picture is then drawn unscaled).
    bool BeginScaledTarget();
    void ReleaseScaledTarget();
    // The colour format of a framebuffer that resolves or blits into the window's.
    static unsigned WindowColorFormat();
    // Notes the time since the last drawn frame for the adaptive scale.
    void NoteFrameLength();
    void MakeShadowMap();
    unsigned LitProgram(int variant);
    void DrawParticles(const Mat4& viewProj, const SceneObject& camera);
    void DrawLines(const Mat4& viewProj);
    // The first live environment, if it asks for the sky.
    const Environment* SkyEnvironment() const;
    // Its sky gradient behind everything (above the horizon; the clear paints below it).
    void DrawSky(const Environment& env, const Mat4& viewProj);
    // Every blob shadow's disc, one batched draw over the opaque scene.
    void DrawBlobShadows(const Mat4& viewProj);
    // The camera shake service's hit flash over the 3D picture, under the interface.
    void DrawFlash();
    // The interface layer's canvases come as quads (CanvasPass).
    void AddQuad(unsigned texture, const Vec3 corners[4], const Vec2 uvs[4], const Rgba& color,
                 float mask) override;
    void Flush(const Mat4& mvp) override { FlushUi(mvp); }
    unsigned GlyphTexture() const override { return fontTexture_; }
    void FlushUi(const Mat4& mvp);
    // A vertex buffer that a frame appends to: one allocation that lasts, filled piece by piece
    // with sub-uploads, instead of new storage (and on a software rasteriser fresh pages from
    // the heap) for every upload. Each frame starts writing at its beginning again.
    struct StreamBuffer {
        unsigned id = 0;
        size_t capacity = 0;  // bytes of storage
        size_t used = 0;      // bytes written this frame
    };
    // Appends `bytes` of `data` to `buffer` (bound as the array buffer afterwards) and gives
    // the byte offset they start at.
    size_t Stream(StreamBuffer& buffer, const void* data, size_t bytes);
    void UseUiProgram(const Mat4& mvp);
    // The plain white texture untextured quads and lines are drawn with.
    unsigned White();
    void AddUiQuad(unsigned texture, const Vec3 corners[4], const Vec2 uvs[4], const Rgba& color,
                   float mask, const Mat4* toWorld);
    GpuMesh& Upload(const std::shared_ptr<const Mesh>& mesh);
    const MeshBounds& Bounds(const std::shared_ptr<const Mesh>& mesh);
    // The shared primitive's coarser tessellation that still looks right at a projected
    // radius of `pixelRadius`; any other mesh as it is.
    std::shared_ptr<const Mesh> LevelOfDetail(const std::shared_ptr<const Mesh>& mesh,
                                              float pixelRadius);
    unsigned Texture(const std::string& name) override;

    Runtime& runtime_;
    std::unique_ptr<ProgramCache> programs_;
    bool autoRender_ = false;
    bool initialized_ = false;
    bool warmUp_ = true;
    bool warmedUp_ = false;  // this context has drawn its warm-up frame
    bool warming_ = false;   // drawing it now
    bool recording_ = false;
    std::set<DrawKey> drawStates_;
    int width_ = 0;
    int height_ = 0;
    Stats stats_;
    // Lit shader variants, indexed by kTextured | kUnlit | kShadowed; the shadowed ones are
    // linked when shadows are first drawn (an unlit one never receives shadows).
    static constexpr int kTextured = 1, kUnlit = 2, kShadowed = 4;
    static constexpr int kShadowMapSize = 1024;
    unsigned litPrograms_[8] = {};
    // Uniform locations of each lit variant, for the program they were looked up in.
    struct LitUniforms {
        unsigned program = 0;
        int viewProj, camPos, fogColor, fog, lightDir, lightColor, highlight, ambient, tex,
            shadowMatrix, shadowMap, normalOffset, shadowBias, emissive, uvST, rim;
    };
    LitUniforms litUniforms_[8] = {};
    unsigned depthProgram_ = 0;
    unsigned shadowFbo_ = 0, shadowTexture_ = 0;
    // Framebuffer the 3D scene is drawn into: 0 (the window's) or the multisampled one.
    unsigned sceneFbo_ = 0;
    unsigned msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    int msaaSamples_ = 0, msaaWidth_ = 0, msaaHeight_ = 0;
    // What the driver refused last (samples and size), so it is not asked again every frame.
    int refusedSamples_ = 0, refusedWidth_ = 0, refusedHeight_ = 0;
    bool refusalLogged_ = false;
    int maxSamples_ = -1;  // GL_MAX_SAMPLES, asked once
    // The 3D picture's size this frame (the viewport's, or less under a render scale), and
    // the single-sampled framebuffer a scaled picture goes through on its way to the window.
    int sceneWidth_ = 0, sceneHeight_ = 0;
    unsigned scaledFbo_ = 0, scaledColor_ = 0, scaledDepth_ = 0;
    int scaledWidth_ = 0, scaledHeight_ = 0;
    bool scaleRefused_ = false;
    float fixedScale_ = 1.0f;
    bool adaptive_ = false;
    RenderScale scaler_;
    double lastFrameSeconds_ = -1.0;  // steady clock at the last drawn frame; < 0: none yet
    unsigned instanceVbo_ = 0;
    unsigned uiProgram_ = 0;
    unsigned uiVao_ = 0, uiVbo_ = 0;
    unsigned blendVao_ = 0, blendVbo_ = 0;
    unsigned fontTexture_ = 0;
    std::map<const Mesh*, std::unique_ptr<GpuMesh>> meshes_;
    std::map<const Mesh*, std::unique_ptr<MeshBounds>> bounds_;
    std::vector<Lod> lods_;
    std::map<std::string, unsigned> textures_;
    std::map<std::string, std::string> shaders_;  // shader file name -> its text
    std::vector<UiVertex> uiVertices_;
    std::vector<UiBatch> uiBatches_;
    std::vector<float> instances_;
    StreamBuffer uiStream_, instanceStream_, blendStream_;
    size_t instanceBase_ = 0;  // byte offset of this frame's instances in their buffer
    int uiMvpLocation_ = -2;   // -2: not looked up yet
    unsigned white_ = 0;
    // This frame's CPU-mixed blend-shape vertices, and where each renderer's start (bytes).
    std::vector<float> blendVertices_;
    std::vector<std::pair<std::pair<const SkinnedMeshRenderer*, const Mesh*>, size_t>>
        blendOffsets_;
    std::vector<Vec3> blendedPositions_, blendedNormals_;
    std::unordered_map<const SceneObject*, Mat4> worldMatrices_;
    long frames_ = 0;
    std::vector<DebugLines::Line> heldLines_;
};

}  // namespace engine
