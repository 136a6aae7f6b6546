#include "engine/render/SceneRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <iterator>

// stb is a system include, so its own warnings stay out of ours.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/debug/DebugLines.h"
#include "engine/render/BlobShadowPass.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"
#include "engine/render/CanvasPass.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Environment.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/ParticlePresets.h"
#include "engine/render/ProceduralAssets.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/ShaderFile.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SkyPass.h"
#include "engine/render/ViewFrustum.h"

namespace engine {

namespace {

std::string& AssetRoot() {
    static std::string root = "assets";
    return root;
}

std::filesystem::path& ProgramFolder() {
    static std::filesystem::path folder;
    return folder;
}

bool& WarmUpOn() {
    static bool on = true;
    return on;
}

GLint U(unsigned program, const char* name) {
    return glGetUniformLocation(program, name);
}

// The next smaller mip level of an RGBA image: each texel is the bilinear average around its
// centre in the level above (for even sizes the mean of a 2 x 2 block), edges clamped.
std::vector<unsigned char> HalfSize(const unsigned char* src, int w, int h, int& outW, int& outH) {
    outW = std::max(1, w / 2);
    outH = std::max(1, h / 2);
    std::vector<unsigned char> out(static_cast<size_t>(outW) * static_cast<size_t>(outH) * 4);
    const float sx = static_cast<float>(w) / static_cast<float>(outW);
    const float sy = static_cast<float>(h) / static_cast<float>(outH);
    for (int y = 0; y < outH; ++y) {
        const float fy = std::max(0.0f, (static_cast<float>(y) + 0.5f) * sy - 0.5f);
        const int y0 = std::min(static_cast<int>(fy), h - 1), y1 = std::min(y0 + 1, h - 1);
        const float ty = fy - static_cast<float>(y0);
        for (int x = 0; x < outW; ++x) {
            const float fx = std::max(0.0f, (static_cast<float>(x) + 0.5f) * sx - 0.5f);
            const int x0 = std::min(static_cast<int>(fx), w - 1), x1 = std::min(x0 + 1, w - 1);
            const float tx = fx - static_cast<float>(x0);
            auto at = [&](int px, int py, int c) {
                return static_cast<float>(src[(static_cast<size_t>(py) * w + px) * 4 + c]);
            };
            for (int c = 0; c < 4; ++c) {
                const float top = at(x0, y0, c) + (at(x1, y0, c) - at(x0, y0, c)) * tx;
                const float bottom = at(x0, y1, c) + (at(x1, y1, c) - at(x0, y1, c)) * tx;
                out[(static_cast<size_t>(y) * outW + x) * 4 + c] =
                    static_cast<unsigned char>(top + (bottom - top) * ty + 0.5f);
            }
        }
    }
    return out;
}

unsigned MakeTexture(int w, int h, const unsigned char* rgba, bool repeat) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The mip levels are made here rather than by glGenerateMipmap: a software rasteriser
    // builds them with a blit whose shaders it compiles first, which cost more at start-up
    // than all the game's textures take to halve on the CPU.
    std::vector<unsigned char> level;
    const unsigned char* above = rgba;
    for (int i = 1; w > 1 || h > 1; ++i) {
        int nw = 0, nh = 0;
        level = HalfSize(above, w, h, nw, nh);
        glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     level.data());
        w = nw;
        h = nh;
        above = level.data();
    }
    // Bilinear within the nearest mip level: far patterns still average out instead of
    // shimmering, and on a software rasteriser it costs about half of blending two levels
    // (a full-screen textured track: some 3 ms a frame on two llvmpipe threads).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return t;
}

std::vector<unsigned char> Pattern(bool checker) {
    constexpr int n = 64;
    std::vector<unsigned char> px(n * n * 4);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const bool dark = checker ? ((x / 32) ^ (y / 32)) & 1 : (y / 16) & 1;
            const unsigned char v = dark ? 200 : 255;
            unsigned char* p = &px[static_cast<size_t>((y * n + x) * 4)];
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    }
    return px;
}

// Instance attributes 3-10 (model matrix columns, normal matrix columns, colour) advance once
// per instance; their pointers are set per draw by BindInstances.
void EnableInstanceAttributes() {
    for (GLuint i = 3; i <= 10; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
}

}  // namespace

// Bounding sphere of a mesh in its own space, and how far each blend shape can move a vertex.
struct SceneRenderer::MeshBounds {
    std::weak_ptr<const Mesh> source;
    uint64_t version = 0;
    Vec3 centre{0.0f};
    float radius = 0.0f;
    std::vector<float> shapeReach;
};

// Coarser tessellations of one shared primitive, for objects that cover few pixels.
struct SceneRenderer::Lod {
    const Mesh* full;
    // Coarsest first: a level serves objects whose projected radius is at most `maxPixels`.
    std::vector<std::pair<float, std::shared_ptr<const Mesh>>> levels;
};

struct SceneRenderer::GpuMesh {
    std::weak_ptr<const Mesh> source;
    uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
};

void SceneRenderer::SetAssetRoot(std::string path) {
    AssetRoot() = std::move(path);
}

void SceneRenderer::SetWarmUp(bool on) {
    WarmUpOn() = on;
}

void SceneRenderer::SetProgramCacheFolder(std::filesystem::path folder) {
    ProgramFolder() = std::move(folder);
}

SceneRenderer::SceneRenderer(Runtime& runtime)
    : runtime_(runtime),
      programs_(std::make_unique<ProgramCache>(ProgramFolder())),
      warmUp_(WarmUpOn()) {
    runtime.AddSystem(FrameSlot::Render, [this] {
        if (autoRender_) {
            if (adaptive_) NoteFrameLength();
            Render();
        } else if (auto* lines = runtime_.FindService<DebugLines>()) {
            // Frames that are not drawn keep only their own lines, for an on-demand draw.
            heldLines_ = lines->Lines();
            lines->Clear();
        }
    });
}

SceneRenderer::~SceneRenderer() {
    if (!initialized_) return;
    for (auto& [k, m] : meshes_) {
        glDeleteVertexArrays(1, &m->vao);
        glDeleteBuffers(1, &m->vbo);
        glDeleteBuffers(1, &m->ibo);
    }
    for (auto& [k, t] : textures_)
        glDeleteTextures(1, &t);
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
    glDeleteVertexArrays(1, &uiVao_);
    glDeleteBuffers(1, &uiVbo_);
    glDeleteVertexArrays(1, &blendVao_);
    glDeleteBuffers(1, &blendVbo_);
    glDeleteBuffers(1, &instanceVbo_);
    for (unsigned p : litPrograms_)
        if (p) glDeleteProgram(p);
    glDeleteProgram(uiProgram_);
    if (depthProgram_) glDeleteProgram(depthProgram_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
    ReleaseMultisampling();
    ReleaseScaledTarget();
}

// The variants of the lit shader (shaders/lit.vert and lit.frag) differ in the defines put
// before its text.
unsigned SceneRenderer::LitProgram(int variant) {
    if (variant & kUnlit) variant &= ~kShadowed;
    if (!litPrograms_[variant]) {
        std::string head = "#version 300 es\n";
        if (variant & kTextured) head += "#define TEXTURED 1\n";
        if (variant & kUnlit) head += "#define UNLIT 1\n";
        if (variant & kShadowed) head += "#define SHADOWS 1\n";
        const std::string& vertex = Shader("lit.vert");
        const std::string& fragment = Shader("lit.frag");
        if (!vertex.empty() && !fragment.empty())
            litPrograms_[variant] = programs_->Link(head + vertex, head + fragment);
        ++stats_.loads;
    }
    return litPrograms_[variant];
}

void SceneRenderer::MakeShadowMap() {
    depthProgram_ = LinkShaders("depth.vert", "depth.frag");
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Linear filtering of a comparison texture blends the results of the four nearest texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("renderer: the shadow map framebuffer is incomplete");
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
}

void SceneRenderer::ReleaseMultisampling() {
    if (msaaFbo_) glDeleteFramebuffers(1, &msaaFbo_);
    if (msaaColor_) glDeleteRenderbuffers(1, &msaaColor_);
    if (msaaDepth_) glDeleteRenderbuffers(1, &msaaDepth_);
    msaaFbo_ = msaaColor_ = msaaDepth_ = 0;
    msaaSamples_ = msaaWidth_ = msaaHeight_ = 0;
}

unsigned SceneRenderer::WindowColorFormat() {
    // A multisampled picture resolves only into a framebuffer of the same format, and the
    // window's may have no alpha or fewer bits.
    GLint bits[4] = {};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const GLenum sizes[4] = {
        GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE,
        GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE};
    for (int i = 0; i < 4; ++i)
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, sizes[i], &bits[i]);
    return bits[0] == 5 ? GL_RGB565 : bits[3] == 0 ? GL_RGB8 : GL_RGBA8;
}

void SceneRenderer::ReleaseScaledTarget() {
    if (scaledFbo_) glDeleteFramebuffers(1, &scaledFbo_);
    if (scaledColor_) glDeleteRenderbuffers(1, &scaledColor_);
    if (scaledDepth_) glDeleteRenderbuffers(1, &scaledDepth_);
    scaledFbo_ = scaledColor_ = scaledDepth_ = 0;
    scaledWidth_ = scaledHeight_ = 0;
}

bool SceneRenderer::BeginScaledTarget() {
    if (scaleRefused_) return false;
    if (scaledFbo_ && scaledWidth_ == sceneWidth_ && scaledHeight_ == sceneHeight_) return true;
    ReleaseScaledTarget();
    while (glGetError() != GL_NO_ERROR) {
    }
    const GLenum format = WindowColorFormat();
    glGenFramebuffers(1, &scaledFbo_);
    glGenRenderbuffers(1, &scaledColor_);
    glGenRenderbuffers(1, &scaledDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, scaledColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, format, sceneWidth_, sceneHeight_);
    glBindRenderbuffer(GL_RENDERBUFFER, scaledDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, sceneWidth_, sceneHeight_);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, scaledFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scaledColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scaledDepth_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE || glGetError() != GL_NO_ERROR) {
        ReleaseScaledTarget();
        scaleRefused_ = true;
        Log::Warning(
            "renderer: the driver refuses a framebuffer for the render scale; drawing "
            "at the full resolution");
        return false;
    }
    scaledWidth_ = sceneWidth_;
    scaledHeight_ = sceneHeight_;
    return true;
}

void SceneRenderer::SetRenderScale(float scale) {
    adaptive_ = false;
    fixedScale_ = std::isfinite(scale) ? std::clamp(scale, RenderScale::kFloor, 1.0f) : 1.0f;
}

void SceneRenderer::SetAdaptiveScale(bool on) {
    if (on && !adaptive_) {
        scaler_.Reset();
        lastFrameSeconds_ = -1.0;
    }
    adaptive_ = on;
}

void SceneRenderer::NoteFrameLength() {
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    const int fps = runtime_.GetTime().targetFrameRate;
    scaler_.SetBudget(1000.0 / (fps > 0 ? fps : 60));
    if (lastFrameSeconds_ >= 0.0) scaler_.AddFrame((now - lastFrameSeconds_) * 1000.0);
    lastFrameSeconds_ = now;
}

int SceneRenderer::BeginMultisampling(int samples) {
    if (samples != 2 && samples != 4 && samples != 8) samples = 0;
    if (samples && maxSamples_ < 0) {
        GLint max = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &max);
        maxSamples_ = max;
    }
    samples = std::min(samples, std::max(maxSamples_, 0));
    if (samples < 2) {
        if (msaaFbo_) ReleaseMultisampling();
        return 0;
    }
    if (samples == refusedSamples_ && sceneWidth_ == refusedWidth_ &&
        sceneHeight_ == refusedHeight_)
        return 0;
    if (msaaFbo_ &&
        (samples != msaaSamples_ || sceneWidth_ != msaaWidth_ || sceneHeight_ != msaaHeight_))
        ReleaseMultisampling();
    if (!msaaFbo_) {
        while (glGetError() != GL_NO_ERROR) {
        }
        const GLenum format = WindowColorFormat();
        glGenFramebuffers(1, &msaaFbo_);
        glGenRenderbuffers(1, &msaaColor_);
        glGenRenderbuffers(1, &msaaDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, sceneWidth_,
                                         sceneHeight_);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24,
                                         sceneWidth_, sceneHeight_);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  msaaColor_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status == GL_FRAMEBUFFER_COMPLETE) {
            // Try the resolve once now, so a refusal costs no frame.
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, sceneWidth_, sceneHeight_, 0, 0, sceneWidth_, sceneHeight_,
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        const GLenum error = glGetError();
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        if (status != GL_FRAMEBUFFER_COMPLETE || error != GL_NO_ERROR) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            ReleaseMultisampling();
            refusedSamples_ = samples;
            refusedWidth_ = sceneWidth_;
            refusedHeight_ = sceneHeight_;
            if (!refusalLogged_)
                Log::Warning("renderer: multisampling with " + std::to_string(samples) +
                             " samples is refused by the driver; drawing without it");
            refusalLogged_ = true;
            return 0;
        }
        msaaSamples_ = samples;
        msaaWidth_ = sceneWidth_;
        msaaHeight_ = sceneHeight_;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
    return samples;
}

void SceneRenderer::SetViewport(int width, int height) {
    width_ = width;
    height_ = height;
    runtime_.GetPlatform().Quality().SetResolution(width, height,
                                                   runtime_.GetPlatform().Quality().FullScreen());
    runtime_.Input().SetScreenSize(width, height);
}

void SceneRenderer::Preload() {
    if (!initialized_) Init();
    // The shadowed variants, the depth pass and its map only while shadows are on (the game
    // plays without them): each program is a compile and a link, the map a large texture.
    // Turning shadows on later makes them at that frame.
    if (runtime_.GetPlatform().Quality().Shadows()) {
        for (int variant = 0; variant < 8; ++variant)
            LitProgram(variant);
        if (!depthProgram_) MakeShadowMap();
    }
    Texture("");  // the plain white one untextured quads and lines use
    Texture(BlobShadowPass::kTexture);
    Texture(ParticlePresets::kTexture);
    for (MeshRenderer* r : runtime_.FindComponents<MeshRenderer>()) {
        if (std::shared_ptr<const Mesh> mesh = r->GetMesh(); mesh && !mesh->indices.empty())
            Upload(mesh);
        if (std::shared_ptr<Material> mat = r->SharedMaterial(); mat && !mat->texture.empty())
            Texture(mat->texture);
    }
    // The canvases' pictures too: the first frame draws the head-up display.
    if (const CanvasPass* canvases = CanvasPass::Installed()) canvases->Preload(runtime_, *this);
    if (warmUp_ && !warmedUp_ && width_ > 0 && height_ > 0) WarmUp();
}

void SceneRenderer::WarmUp() {
    warmedUp_ = true;
    // The frame as it would be drawn now, every draw cut to its first primitive of one
    // instance: the draws meet the driver's per-state code generation here, not in the first
    // frame shown. Not under a scissor (that is a state of its own to such a driver): the few
    // primitives land in the picture, which the next frame clears.
    const Stats kept = stats_;
    warming_ = true;
    Render();
    warming_ = false;
    const int built = stats_.loads;
    stats_ = kept;
    stats_.loads += built;
}

void SceneRenderer::DrawElements(int indices, int instances, int units) {
    if (recording_) NoteDrawState(GL_TRIANGLES, units);
    if (warming_) {
        indices = std::min(indices, 3);
        instances = std::min(instances, 1);
    }
    glDrawElementsInstanced(GL_TRIANGLES, indices, GL_UNSIGNED_INT, nullptr, instances);
}

void SceneRenderer::DrawArrays(unsigned mode, int first, int count) {
    if (recording_) NoteDrawState(mode, 1);
    if (warming_) count = std::min(count, mode == GL_LINES ? 2 : 3);
    glDrawArrays(mode, first, count);
}

void SceneRenderer::RecordDrawStates(bool on) {
    recording_ = on;
    drawStates_.clear();
}

void SceneRenderer::NoteDrawState(unsigned mode, int units) {
    const auto get = [](GLenum what) {
        GLint v = 0;
        glGetIntegerv(what, &v);
        return static_cast<int>(v);
    };
    const auto on = [](GLenum what) { return glIsEnabled(what) ? 1 : 0; };
    DrawKey k{};
    k.mode = static_cast<int>(mode);
    k.program = get(GL_CURRENT_PROGRAM);
    k.framebuffer = get(GL_DRAW_FRAMEBUFFER_BINDING);
    const auto vao = static_cast<unsigned>(get(GL_VERTEX_ARRAY_BINDING));
    k.layout = vao == uiVao_ ? 1 : vao == blendVao_ ? 2 : 3;
    const int unit = get(GL_ACTIVE_TEXTURE);
    glActiveTexture(GL_TEXTURE0);
    k.texture = (units & 1) ? get(GL_TEXTURE_BINDING_2D) : -1;
    glActiveTexture(GL_TEXTURE1);
    k.shadowTexture = (units & 2) ? get(GL_TEXTURE_BINDING_2D) : -1;
    glActiveTexture(static_cast<GLenum>(unit));
    k.blend = on(GL_BLEND);
    k.blendSrc = get(GL_BLEND_SRC_RGB);
    k.blendDst = get(GL_BLEND_DST_RGB);
    k.depthTest = on(GL_DEPTH_TEST);
    k.depthFunc = get(GL_DEPTH_FUNC);
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    k.depthWrite = mask ? 1 : 0;
    k.cull = on(GL_CULL_FACE);
    k.polygonOffset = on(GL_POLYGON_OFFSET_FILL);
    drawStates_.insert(k);
}

void SceneRenderer::RestoreAfterContextLoss() {
    ForgetGpuObjects();
    Preload();
}

void SceneRenderer::ForgetGpuObjects() {
    initialized_ = false;
    warmedUp_ = false;
    std::fill(std::begin(litPrograms_), std::end(litPrograms_), 0u);
    std::fill(std::begin(litUniforms_), std::end(litUniforms_), LitUniforms{});
    depthProgram_ = 0;
    shadowFbo_ = shadowTexture_ = 0;
    sceneFbo_ = 0;
    scaledFbo_ = scaledColor_ = scaledDepth_ = 0;
    scaledWidth_ = scaledHeight_ = 0;
    scaleRefused_ = false;
    msaaFbo_ = msaaColor_ = msaaDepth_ = 0;
    msaaSamples_ = msaaWidth_ = msaaHeight_ = 0;
    refusedSamples_ = refusedWidth_ = refusedHeight_ = 0;
    maxSamples_ = -1;
    instanceVbo_ = 0;
    uiProgram_ = 0;
    uiVao_ = uiVbo_ = 0;
    blendVao_ = blendVbo_ = 0;
    fontTexture_ = 0;
    white_ = 0;
    uiMvpLocation_ = -2;
    meshes_.clear();
    textures_.clear();
    uiStream_ = {};
    instanceStream_ = {};
    blendStream_ = {};
    instanceBase_ = 0;
}

const std::string& SceneRenderer::Shader(const std::string& name) {
    auto it = shaders_.find(name);
    if (it == shaders_.end())
        it = shaders_.emplace(name, ReadShaderFile(AssetRoot() + "/shaders/" + name)).first;
    return it->second;
}

unsigned SceneRenderer::LinkShaders(const std::string& vertex, const std::string& fragment) {
    const std::string& v = Shader(vertex);
    const std::string& f = Shader(fragment);
    return v.empty() || f.empty() ? 0 : programs_->Link(v, f);
}

void SceneRenderer::Init() {
    initialized_ = true;
    // The renderer's own textures: the blob shadow's disc and the particles' dot.
    if (!ProceduralAssets::HasTexture(BlobShadowPass::kTexture))
        ProceduralAssets::RegisterTexture(BlobShadowPass::kTexture,
                                          [] { return BlobShadowPass::DiscImage(64); });
    if (!ProceduralAssets::HasTexture(ParticlePresets::kTexture))
        ProceduralAssets::RegisterTexture(ParticlePresets::kTexture,
                                          [] { return ParticlePresets::DotImage(32); });
    for (int variant = 0; variant < 4; ++variant)
        LitProgram(variant);
    glGenBuffers(1, &instanceVbo_);
    uiProgram_ = LinkShaders("ui.vert", "ui.frag");
    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    const GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(20));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(36));
    glGenVertexArrays(1, &blendVao_);
    glGenBuffers(1, &blendVbo_);
    glBindVertexArray(blendVao_);
    glBindBuffer(GL_ARRAY_BUFFER, blendVbo_);
    for (GLuint i = 0; i < 3; ++i)
        glEnableVertexAttribArray(i);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
    EnableInstanceAttributes();
    glBindVertexArray(0);
    const CanvasPass* canvases = CanvasPass::Installed();
    if (const CanvasPass::Glyphs glyphs = canvases ? canvases->GlyphAtlas() : CanvasPass::Glyphs{};
        glyphs.pixels) {
        glGenTextures(1, &fontTexture_);
        glBindTexture(GL_TEXTURE_2D, fontTexture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, glyphs.size, glyphs.size, 0, GL_RED, GL_UNSIGNED_BYTE,
                     glyphs.pixels);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
}

unsigned SceneRenderer::Texture(const std::string& name) {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second;
    unsigned t = 0;
    if (name.empty()) {
        const unsigned char white[4] = {255, 255, 255, 255};
        t = MakeTexture(1, 1, white, true);
    } else if (name == "checker" || name == "stripes") {
        t = MakeTexture(64, 64, Pattern(name == "checker").data(), true);
    } else if (auto image = ProceduralAssets::FindTexture(name)) {
        t = MakeTexture(image->width, image->height, image->rgba.data(), true);
    } else {
        int w = 0, h = 0, n = 0;
        const std::string path = AssetRoot() + "/" + name;
        unsigned char* px =
            name.find("..") == std::string::npos ? stbi_load(path.c_str(), &w, &h, &n, 4) : nullptr;
        if (px) {
            t = MakeTexture(w, h, px, true);
            stbi_image_free(px);
        } else {
            Log::Error("renderer: cannot load texture '" + name + "' (" + path +
                       "); drawing it plain");
            t = Texture("");
        }
    }
    textures_[name] = t;
    ++stats_.loads;
    return t;
}

SceneRenderer::GpuMesh& SceneRenderer::Upload(const std::shared_ptr<const Mesh>& mesh) {
    auto& slot = meshes_[mesh.get()];
    if (slot && slot->source.lock() == mesh && slot->version == mesh->version) return *slot;
    if (!slot) {
        slot = std::make_unique<GpuMesh>();
        glGenVertexArrays(1, &slot->vao);
        glGenBuffers(1, &slot->vbo);
        glGenBuffers(1, &slot->ibo);
    }
    slot->source = mesh;
    slot->version = mesh->version;
    ++stats_.loads;
    std::vector<float> data;
    data.reserve(mesh->positions.size() * 8);
    for (size_t i = 0; i < mesh->positions.size(); ++i) {
        const Vec3& p = mesh->positions[i];
        const Vec3 n = i < mesh->normals.size() ? mesh->normals[i] : Vec3(0, 1, 0);
        const Vec2 uv = i < mesh->uvs.size() ? mesh->uvs[i] : Vec2(0.0f);
        data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
    glBindVertexArray(slot->vao);
    glBindBuffer(GL_ARRAY_BUFFER, slot->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot->ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    for (GLuint i = 0; i < 3; ++i)
        glEnableVertexAttribArray(i);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
    EnableInstanceAttributes();
    glBindVertexArray(0);
    slot->indexCount = static_cast<GLsizei>(mesh->indices.size());
    return *slot;
}

const SceneRenderer::MeshBounds& SceneRenderer::Bounds(const std::shared_ptr<const Mesh>& mesh) {
    auto& slot = bounds_[mesh.get()];
    if (slot && slot->source.lock() == mesh && slot->version == mesh->version) return *slot;
    if (!slot) slot = std::make_unique<MeshBounds>();
    slot->source = mesh;
    slot->version = mesh->version;
    Vec3 lo(0.0f), hi(0.0f);
    if (!mesh->positions.empty()) lo = hi = mesh->positions.front();
    for (const Vec3& p : mesh->positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    slot->centre = (lo + hi) * 0.5f;
    slot->radius = 0.0f;
    for (const Vec3& p : mesh->positions)
        slot->radius = std::max(slot->radius, glm::length(p - slot->centre));
    slot->shapeReach.clear();
    for (const Mesh::BlendShape& shape : mesh->blendShapes) {
        float reach = 0.0f;
        for (const Vec3& d : shape.deltaPositions)
            reach = std::max(reach, glm::length(d));
        slot->shapeReach.push_back(reach);
    }
    return *slot;
}

std::shared_ptr<const Mesh> SceneRenderer::LevelOfDetail(const std::shared_ptr<const Mesh>& mesh,
                                                         float pixelRadius) {
    if (lods_.empty()) {
        // A circle of radius r drawn with n segments strays r (1 - cos(pi / n)) from the true
        // outline; a level is used while that stays within half a pixel.
        constexpr float kMaxErrorPixels = 0.5f;
        for (PrimitiveType type :
             {PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Torus,
              PrimitiveType::Cylinder, PrimitiveType::Cone}) {
            std::shared_ptr<const Mesh> full = Mesh::Primitive(type);
            Lod lod{full.get(), {}};
            size_t finer = full->TriangleCount();
            for (int segments : {12, 8, 6, 4}) {
                std::shared_ptr<const Mesh> level = Mesh::Build(type, segments);
                if (level->TriangleCount() >= finer) continue;
                finer = level->TriangleCount();
                const float maxPixels =
                    kMaxErrorPixels / (1.0f - std::cos(3.14159265f / static_cast<float>(segments)));
                lod.levels.insert(lod.levels.begin(), {maxPixels, std::move(level)});
            }
            lods_.push_back(std::move(lod));
        }
    }
    for (const Lod& lod : lods_) {
        if (lod.full != mesh.get()) continue;
        for (const auto& [maxPixels, level] : lod.levels)
            if (pixelRadius <= maxPixels) return level;
        break;
    }
    return mesh;
}

void SceneRenderer::Render() {
    if (width_ <= 0 || height_ <= 0) return;
    if (!initialized_) Init();
    stats_ = Stats{};
    worldMatrices_.clear();
    uiStream_.used = instanceStream_.used = blendStream_.used = 0;
    uiStream_.id = uiVbo_;
    instanceStream_.id = instanceVbo_;
    blendStream_.id = blendVbo_;
    if (!warming_) ++frames_;
    if (frames_ % 600 == 0 && !warming_) {
        // Meshes released since they were uploaded give their buffers back.
        for (auto it = meshes_.begin(); it != meshes_.end();) {
            if (it->second->source.expired()) {
                glDeleteVertexArrays(1, &it->second->vao);
                glDeleteBuffers(1, &it->second->vbo);
                glDeleteBuffers(1, &it->second->ibo);
                it = meshes_.erase(it);
            } else {
                ++it;
            }
        }
        std::erase_if(bounds_, [](const auto& entry) { return entry.second->source.expired(); });
    }
    // The 3D scene goes into the multisampled framebuffer when that is on, or into the scaled
    // one under a render scale, and is resolved and stretched into the window's before the
    // interface is drawn at the window's resolution.
    const float scale = CurrentScale();
    sceneWidth_ =
        std::clamp(static_cast<int>(std::lround(static_cast<float>(width_) * scale)), 1, width_);
    sceneHeight_ =
        std::clamp(static_cast<int>(std::lround(static_cast<float>(height_) * scale)), 1, height_);
    bool scaled = sceneWidth_ != width_ || sceneHeight_ != height_;
    if (scaled && !BeginScaledTarget()) {
        scaled = false;
        sceneWidth_ = width_;
        sceneHeight_ = height_;
    }
    stats_.sceneWidth = sceneWidth_;
    stats_.sceneHeight = sceneHeight_;
    stats_.scale = scaled ? scale : 1.0f;
    stats_.samples = BeginMultisampling(runtime_.GetPlatform().Quality().AntiAliasing());
    sceneFbo_ = stats_.samples ? msaaFbo_ : scaled ? scaledFbo_ : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glViewport(0, 0, sceneWidth_, sceneHeight_);
    Camera* cam = Camera::Main(runtime_);
    const Environment* sky = cam ? SkyEnvironment() : nullptr;
    const CanvasPass* canvases = CanvasPass::Installed();
    // With the sky on, what no mesh covers below the horizon is the horizon colour: the clear
    // paints it, and the sky pass draws only the bands above the horizon.
    const Rgba bg = sky ? sky->skyHorizon : cam ? cam->background : Rgba{0.1f, 0.1f, 0.12f, 1.0f};
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (cam) {
        // A running camera shake moves the view, not the camera's object.
        Mat4 view = cam->ViewMatrix();
        if (const CameraShake* shake = runtime_.FindService<CameraShake>()) {
            const Vec2 o = shake->Offset();
            const SceneObject& eye = *cam->Owner();
            view = view * glm::translate(Mat4(1.0f), -(eye.Right() * o.x + eye.Up() * o.y));
        }
        const Mat4 viewProj = cam->ProjectionMatrix() * view;
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        DrawMeshes(*cam, viewProj);
        if (sky) DrawSky(*sky, viewProj);
        DrawBlobShadows(viewProj);
        DrawParticles(viewProj, *cam->Owner());
        if (!sceneFbo_) DrawLines(viewProj);
        glDepthMask(GL_FALSE);
        // World-space canvases blend over the scene without writing depth.
        if (canvases) canvases->DrawWorld(runtime_, *this, *cam->Owner(), viewProj);
    } else if (auto* lines = runtime_.FindService<DebugLines>()) {
        lines->Clear();
    }
    if (sceneFbo_) {
        // A multisampled picture resolves only at its own size: a scaled one first into the
        // scaled framebuffer, which is then stretched (filtered) over the window's.
        if (stats_.samples && scaled) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scaledFbo_);
            glBlitFramebuffer(0, 0, sceneWidth_, sceneHeight_, 0, 0, sceneWidth_, sceneHeight_,
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scaled ? scaledFbo_ : sceneFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, sceneWidth_, sceneHeight_, 0, 0, width_, height_,
                          GL_COLOR_BUFFER_BIT, scaled ? GL_LINEAR : GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width_, height_);
        sceneFbo_ = 0;
        // Debug lines stay one sharp pixel wide: they go on the resolved picture, over
        // everything (the depth of a multisampled picture does not resolve into the window's
        // on every driver).
        if (cam) {
            glDisable(GL_DEPTH_TEST);
            DrawLines(cam->ProjectionMatrix() * cam->ViewMatrix());
        }
    }
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    DrawFlash();
    if (canvases) canvases->DrawOverlay(runtime_, *this);
    glDepthMask(GL_TRUE);
}

const Mat4& SceneRenderer::WorldMatrix(const SceneObject* object) {
    auto it = worldMatrices_.find(object);
    if (it != worldMatrices_.end()) return it->second;
    // Same product as SceneObject::LocalToWorld, with each ancestor's matrix reused.
    const Mat4 local = glm::translate(Mat4(1.0f), object->LocalPosition()) *
                       glm::mat4_cast(object->LocalRotation()) *
                       glm::scale(Mat4(1.0f), object->LocalScale());
    const Mat4 world = object->Parent() ? WorldMatrix(object->Parent()) * local : local;
    return worldMatrices_.emplace(object, world).first->second;
}

void SceneRenderer::BindInstances(size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const GLsizei stride = kInstanceFloats * sizeof(float);
    const size_t base = instanceBase_ + first * static_cast<size_t>(stride);
    const auto at = [base](size_t floats) {
        return reinterpret_cast<void*>(base + floats * sizeof(float));
    };
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride, at(4 * c));
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride, at(16 + 3 * c));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(25));
}

// What a draw call shares: the mesh and every material setting but the base colour, which goes
// per instance (renderers with own materials differ only in colour).
struct SceneRenderer::DrawState {
    const Mesh* mesh;
    const std::string* texture;  // the material's, kept alive by the item
    Rgba emissive;
    Rgba rim;
    Vec4 uvST;
    bool unlit;
    bool operator==(const DrawState& o) const {
        return mesh == o.mesh && *texture == *o.texture && emissive == o.emissive && rim == o.rim &&
               uvST == o.uvST && unlit == o.unlit;
    }
};

// One frame of the mesh passes: the light and fog they share, what is drawn and what casts,
// batched into draw calls, and the shadow map's view.
struct SceneRenderer::MeshFrame {
    struct Item {
        SkinnedMeshRenderer* blended;  // drawn from CPU-mixed vertices
        std::shared_ptr<const Mesh> mesh;
        std::shared_ptr<Material> material;
        DrawState state;
        Mat4 model;
        float distance;
        bool transparent;
    };
    struct Caster {
        SkinnedMeshRenderer* blended;
        std::shared_ptr<const Mesh> mesh;
        Mat4 model;
        Vec3 centre;
        float radius;
    };
    // Items drawn in one instanced call, nearest first.
    struct Draw {
        std::vector<const Item*> members;
    };

    MeshFrame(const Camera& camera, const Mat4& cameraViewProj)
        : cam(camera), viewProj(cameraViewProj) {}

    const Camera& cam;
    const Mat4& viewProj;
    Vec3 camPos{0.0f};
    Vec3 lightDir{0.0f};
    Rgba lightColor;
    float lightIntensity = 0.0f;
    Environment env;
    bool castShadows = false;

    std::vector<Item> items;
    std::vector<Caster> casters;
    std::vector<Draw> draws;  // points into items
    // Casters that share a mesh, one instanced draw each in the depth pass; points into casters.
    std::vector<std::vector<const Caster*>> casterDraws;

    Mat4 shadowViewProj{1.0f};
    float texelWorld = 0.0f;  // world size of a shadow-map texel
    bool shadowsOn = false;
    std::vector<const Caster*> shadowCasters;

    size_t blendBase = 0;  // byte offset of this frame's mixed vertices in their buffer
};

void SceneRenderer::DrawMeshes(const Camera& cam, const Mat4& viewProj) {
    MeshFrame frame(cam, viewProj);
    GatherLighting(frame);
    CollectRenderers(frame);
    BatchDraws(frame);
    FitShadowMap(frame);
    BatchCasters(frame);
    FillInstances(frame);
    MixBlendShapes(frame);
    if (frame.shadowsOn) DrawShadowDepth(frame);
    SetLitUniforms(frame);
    DrawItems(frame);
}

void SceneRenderer::GatherLighting(MeshFrame& frame) {
    DirectionalLight* light = nullptr;
    for (DirectionalLight* l : runtime_.FindComponents<DirectionalLight>())
        if (l->IsLive()) {
            light = l;
            break;
        }
    for (Environment* e : runtime_.FindComponents<Environment>())
        if (e->IsLive()) {
            frame.env.ambient = e->ambient;
            frame.env.fog = e->fog;
            frame.env.fogColor = e->sky ? e->skyHorizon : e->fogColor;
            frame.env.fogStart = e->fogStart;
            frame.env.fogEnd = e->fogEnd;
            break;
        }
    frame.lightDir = light ? light->Owner()->Forward() : glm::normalize(Vec3(0.3f, -1, 0.5f));
    frame.lightColor = light ? light->color : Rgba{0, 0, 0, 1};
    frame.lightIntensity = light ? light->intensity : 0.0f;
    frame.camPos = frame.cam.Owner()->Position();
    // Only the first live light casts, only while the quality setting asks for shadows.
    frame.castShadows = light && runtime_.GetPlatform().Quality().Shadows();
}

void SceneRenderer::CollectRenderers(MeshFrame& frame) {
    const Camera& cam = frame.cam;
    const Vec3 camPos = frame.camPos;
    const ViewFrustum frustum(frame.viewProj);
    const Vec3 camForward = cam.Owner()->Forward();
    // Pixels per world unit at depth 1 along the view axis.
    const float pixelScale = cam.ProjectionMatrix()[1][1] * 0.5f * static_cast<float>(height_);
    // Skinned renderers are told apart by their registered type (a pointer walk), not by a
    // dynamic_cast per renderer per frame.
    static const TypeInfo* const skinnedType = TypeRegistry::Get().Find<SkinnedMeshRenderer>();
    for (MeshRenderer* r : runtime_.FindComponents<MeshRenderer>()) {
        if (!r->IsLive()) continue;
        std::shared_ptr<const Mesh> mesh = r->GetMesh();
        std::shared_ptr<Material> mat = r->SharedMaterial();
        if (!mesh || !mat || mesh->indices.empty()) continue;
        const Mat4& model = WorldMatrix(r->Owner());
        SkinnedMeshRenderer* skinned = nullptr;
        if (r->Type() && skinnedType) {
            if (r->Type()->IsA(*skinnedType)) skinned = static_cast<SkinnedMeshRenderer*>(r);
        } else {
            skinned = dynamic_cast<SkinnedMeshRenderer*>(r);  // a type made outside the registry
        }
        const bool blended =
            skinned &&
            std::any_of(skinned->blendShapeWeights.begin(), skinned->blendShapeWeights.end(),
                        [](float w) { return w != 0.0f; }) &&
            !mesh->blendShapes.empty();
        const MeshBounds& bounds = Bounds(mesh);
        float localRadius = bounds.radius;
        if (blended) {
            // Every shape can move a vertex at most its reach times its weight.
            const auto& w = skinned->blendShapeWeights;
            for (size_t i = 0; i < std::min(w.size(), bounds.shapeReach.size()); ++i)
                localRadius += std::abs(w[i]) * 0.01f * bounds.shapeReach[i];
        }
        const Vec3 centre = Vec3(model * Vec4(bounds.centre, 1.0f));
        const float radius = localRadius * ViewFrustum::MaxStretch(model);
        // Objects out of view still cast shadows into it: every opaque lit one is a candidate,
        // one in view with the detail it is drawn with (its shadow is about as large on screen).
        const bool casts = frame.castShadows && mat->baseColor.a >= 1.0f && !mat->unlit;
        if (!frustum.Intersects(centre, radius)) {
            if (casts)
                frame.casters.push_back(
                    MeshFrame::Caster{blended ? skinned : nullptr, mesh, model, centre, radius});
            ++stats_.culled;
            continue;
        }
        if (!blended) {
            const float depth = glm::dot(centre - camPos, camForward);
            // Inside or touching the sphere the object may fill the view: full detail.
            if (depth > radius) mesh = LevelOfDetail(mesh, radius * pixelScale / depth);
        }
        if (casts)
            frame.casters.push_back(
                MeshFrame::Caster{blended ? skinned : nullptr, mesh, model, centre, radius});
        const float d = glm::length(Vec3(model[3]) - camPos);
        const bool transparent = mat->baseColor.a < 1.0f;
        const auto& st = mat->BaseMap();
        DrawState state{mesh.get(),
                        &mat->texture,
                        mat->emissive,
                        mat->rim,
                        Vec4(st.scale.x, st.scale.y, st.offset.x, st.offset.y),
                        mat->unlit};
        frame.items.push_back(MeshFrame::Item{blended ? skinned : nullptr, std::move(mesh),
                                              std::move(mat), state, model, d, transparent});
    }
}

void SceneRenderer::BatchDraws(MeshFrame& frame) {
    using Item = MeshFrame::Item;
    // Opaque first, nearest first, so hidden pixels fail the depth test before shading (it
    // matters on a software rasteriser); then transparent ones farthest first, blended.
    std::sort(frame.items.begin(), frame.items.end(), [](const Item& a, const Item& b) {
        if (a.transparent != b.transparent) return !a.transparent;
        return a.transparent ? a.distance > b.distance : a.distance < b.distance;
    });
    // Opaque items that share a state become one instanced draw (in the order of their nearest
    // member, instances nearest first); blend-shape meshes and transparent items are one draw
    // each. Items are sorted opaque first, so every batch is opened before the first
    // transparent draw and transparent ones keep their farthest-first order.
    std::vector<std::pair<DrawState, size_t>> open;  // state -> index in draws, few distinct
    for (const Item& item : frame.items) {
        if (item.transparent || item.blended) {
            frame.draws.push_back(MeshFrame::Draw{{&item}});
            continue;
        }
        auto it = std::find_if(open.begin(), open.end(),
                               [&](const auto& e) { return e.first == item.state; });
        if (it == open.end()) {
            open.emplace_back(item.state, frame.draws.size());
            frame.draws.push_back(MeshFrame::Draw{{&item}});
        } else {
            frame.draws[it->second].members.push_back(&item);
        }
    }
}

void SceneRenderer::FitShadowMap(MeshFrame& frame) {
    // The shadow map covers what the camera sees of the opaque lit objects, up to
    // kShadowDistance ahead: their bounding spheres in the light's view, cut to the camera's
    // view volume. Its depth range reaches back to the farthest caster between the light and
    // that area, so objects behind the camera or off screen still cast into the picture.
    if (!frame.castShadows) return;
    const Camera& cam = frame.cam;
    const Vec3 lightDir = frame.lightDir;
    constexpr float kShadowDistance = 50.0f;
    const Vec3 up = std::abs(lightDir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Mat4 lightView = glm::lookAtLH(Vec3(0.0f), lightDir, up);
    Vec3 lo(1e30f), hi(-1e30f);
    for (const MeshFrame::Item& item : frame.items) {
        if (item.transparent || item.material->unlit) continue;
        const Vec3 c =
            Vec3(lightView * Vec4(Vec3(item.model * Vec4(Bounds(item.mesh).centre, 1.0f)), 1.0f));
        const float r = Bounds(item.mesh).radius * ViewFrustum::MaxStretch(item.model);
        lo = glm::min(lo, c - Vec3(r));
        hi = glm::max(hi, c + Vec3(r));
    }
    const Mat4 nearView = glm::perspectiveLH_NO(
        glm::radians(cam.fieldOfView), cam.Aspect(), cam.nearClip,
        std::max(cam.nearClip + 0.01f, std::min(cam.farClip, kShadowDistance)));
    const Mat4 toWorld = glm::inverse(nearView * cam.ViewMatrix());
    Vec3 vlo(1e30f), vhi(-1e30f);
    for (int corner = 0; corner < 8; ++corner) {
        const Vec4 ndc((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                       (corner & 4) ? 1.0f : -1.0f, 1.0f);
        const Vec4 w = toWorld * ndc;
        const Vec3 c = Vec3(lightView * Vec4(Vec3(w) / w.w, 1.0f));
        vlo = glm::min(vlo, c);
        vhi = glm::max(vhi, c);
    }
    lo = glm::max(lo, vlo);
    hi = glm::min(hi, vhi);
    if (!(lo.x < hi.x && lo.y < hi.y && lo.z < hi.z)) return;
    // A little margin so the filtered lookup at the border stays inside the map.
    const float margin = 2.0f * std::max(hi.x - lo.x, hi.y - lo.y) / kShadowMapSize;
    lo -= Vec3(margin, margin, 0.0f);
    hi += Vec3(margin, margin, margin);
    float nearest = lo.z;
    for (const MeshFrame::Caster& c : frame.casters) {
        const Vec3 p = Vec3(lightView * Vec4(c.centre, 1.0f));
        if (p.x + c.radius < lo.x || p.x - c.radius > hi.x || p.y + c.radius < lo.y ||
            p.y - c.radius > hi.y || p.z - c.radius > hi.z)
            continue;
        nearest = std::min(nearest, p.z - c.radius);
        frame.shadowCasters.push_back(&c);
    }
    lo.z = nearest - margin;
    frame.shadowViewProj = glm::orthoLH_NO(lo.x, hi.x, lo.y, hi.y, lo.z, hi.z) * lightView;
    frame.texelWorld = std::max(hi.x - lo.x, hi.y - lo.y) / kShadowMapSize;
    frame.shadowsOn = !frame.shadowCasters.empty();
}

void SceneRenderer::BatchCasters(MeshFrame& frame) {
    auto& casterDraws = frame.casterDraws;
    for (const MeshFrame::Caster* c : frame.shadowCasters) {
        auto it = c->blended ? casterDraws.end()
                             : std::find_if(casterDraws.begin(), casterDraws.end(), [&](auto& d) {
                                   return !d.front()->blended && d.front()->mesh == c->mesh;
                               });
        if (it == casterDraws.end())
            casterDraws.push_back({c});
        else
            it->push_back(c);
    }
}

void SceneRenderer::FillInstances(const MeshFrame& frame) {
    instances_.clear();
    instances_.reserve((frame.items.size() + frame.shadowCasters.size()) * kInstanceFloats);
    for (const MeshFrame::Draw& d : frame.draws) {
        for (const MeshFrame::Item* item : d.members) {
            const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(item->model)));
            const float* m = glm::value_ptr(item->model);
            const float* n = glm::value_ptr(normalMat);
            instances_.insert(instances_.end(), m, m + 16);
            instances_.insert(instances_.end(), n, n + 9);
            const Rgba& c = item->material->baseColor;
            instances_.insert(instances_.end(), {c.r, c.g, c.b, c.a});
        }
    }
    // The depth pass reads only the model matrix of the same layout.
    for (const auto& d : frame.casterDraws) {
        for (const MeshFrame::Caster* c : d) {
            const float* m = glm::value_ptr(c->model);
            instances_.insert(instances_.end(), m, m + 16);
            instances_.insert(instances_.end(), kInstanceFloats - 16, 0.0f);
        }
    }
    instanceBase_ = Stream(instanceStream_, instances_.data(), instances_.size() * sizeof(float));
}

void SceneRenderer::MixBlendShapes(MeshFrame& frame) {
    // The CPU-mixed vertices of every blend-shape mesh drawn this frame go into one buffer,
    // uploaded once: each upload makes the driver allocate and fill new storage, which a
    // column of melting and winking masks would otherwise pay once per mask (per pass).
    blendOffsets_.clear();
    blendVertices_.clear();
    const auto mix = [&](const SkinnedMeshRenderer* r, const std::shared_ptr<const Mesh>& meshPtr) {
        if (!r) return;
        const auto key = std::make_pair(r, meshPtr.get());
        const bool known = std::any_of(blendOffsets_.begin(), blendOffsets_.end(),
                                       [&](const auto& e) { return e.first == key; });
        if (known) return;
        const Mesh& mesh = *meshPtr;
        mesh.Blend(r->blendShapeWeights, blendedPositions_, blendedNormals_);
        blendOffsets_.emplace_back(key, blendVertices_.size() * sizeof(float));
        for (size_t i = 0; i < blendedPositions_.size(); ++i) {
            const Vec3& p = blendedPositions_[i];
            const Vec3& n = blendedNormals_[i];
            const Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2(0.0f);
            blendVertices_.insert(blendVertices_.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
        }
    };
    for (const MeshFrame::Draw& d : frame.draws)
        mix(d.members.front()->blended, d.members.front()->mesh);
    for (const auto& d : frame.casterDraws)
        mix(d.front()->blended, d.front()->mesh);
    frame.blendBase = blendVertices_.empty() ? 0
                                             : Stream(blendStream_, blendVertices_.data(),
                                                      blendVertices_.size() * sizeof(float));
}

void SceneRenderer::BindBlended(const MeshFrame& frame, const SkinnedMeshRenderer& r,
                                const std::shared_ptr<const Mesh>& meshPtr) {
    const auto key = std::make_pair(&r, meshPtr.get());
    size_t offset = frame.blendBase;
    for (const auto& [k, at] : blendOffsets_)
        if (k == key) offset += at;
    // The weights move vertices, never indices: the mesh's uploaded ones serve.
    const GLuint indices = Upload(meshPtr).ibo;
    glBindVertexArray(blendVao_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
    glBindBuffer(GL_ARRAY_BUFFER, blendVbo_);
    const auto at = [offset](size_t bytes) { return reinterpret_cast<void*>(offset + bytes); };
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, at(0));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, at(12));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, at(24));
}

void SceneRenderer::DrawShadowDepth(const MeshFrame& frame) {
    if (!depthProgram_) MakeShadowMap();
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    // Both sides of every face go into the map, so one-sided planes cast too; the slope term of
    // the offset covers faces the light meets at a grazing angle.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(depthProgram_);
    glUniformMatrix4fv(U(depthProgram_, "uLightViewProj"), 1, GL_FALSE,
                       glm::value_ptr(frame.shadowViewProj));
    // The casters' instances follow the picture's.
    size_t at = 0;
    for (const MeshFrame::Draw& d : frame.draws)
        at += d.members.size();
    for (const auto& d : frame.casterDraws) {
        const MeshFrame::Caster& c = *d.front();
        if (c.blended)
            BindBlended(frame, *c.blended, c.mesh);
        else
            glBindVertexArray(Upload(c.mesh).vao);
        BindInstances(at);
        const auto count = static_cast<GLsizei>(d.size());
        DrawElements(static_cast<GLsizei>(c.mesh->indices.size()), count, 0);
        at += d.size();
        ++stats_.shadowDrawCalls;
        stats_.shadowTriangles += static_cast<long>(c.mesh->TriangleCount()) * count;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glViewport(0, 0, sceneWidth_, sceneHeight_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
}

void SceneRenderer::SetLitUniforms(const MeshFrame& frame) {
    const Vec3 toLight = -frame.lightDir;
    const Vec3 camPos = frame.camPos;
    const Environment& env = frame.env;
    const Rgba lc = frame.lightColor;
    const float li = frame.lightIntensity;
    // Fog factor = clamp(distance * x + y, 0, z): linear from fogStart to fogEnd.
    const float fogScale = 1.0f / std::max(env.fogEnd - env.fogStart, 0.001f);
    const Vec3 fog(fogScale, -env.fogStart * fogScale, env.fog ? 1.0f : 0.0f);
    constexpr float kSpecularStrength = 0.15f;
    for (int i = 0; i < (frame.shadowsOn ? 8 : 4); ++i) {
        if ((i & kShadowed) && (i & kUnlit)) continue;
        const unsigned p = LitProgram(i);
        if (!p) continue;
        LitUniforms& u = litUniforms_[i];
        if (u.program != p) {
            // Looked up once per program, not every frame.
            u = LitUniforms{p,
                            U(p, "uViewProj"),
                            U(p, "uCamPos"),
                            U(p, "uFogColor"),
                            U(p, "uFog"),
                            U(p, "uLightDir"),
                            U(p, "uLightColor"),
                            U(p, "uHighlightColor"),
                            U(p, "uAmbient"),
                            U(p, "uTex"),
                            U(p, "uShadowMatrix"),
                            U(p, "uShadowMap"),
                            U(p, "uNormalOffset"),
                            U(p, "uShadowBias"),
                            U(p, "uEmissive"),
                            U(p, "uUvST"),
                            U(p, "uRim")};
        }
        glUseProgram(p);
        glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(frame.viewProj));
        glUniform3f(u.camPos, camPos.x, camPos.y, camPos.z);
        glUniform3f(u.fogColor, env.fogColor.r, env.fogColor.g, env.fogColor.b);
        glUniform3f(u.fog, fog.x, fog.y, fog.z);
        if (!(i & kUnlit)) {
            glUniform3f(u.lightDir, toLight.x, toLight.y, toLight.z);
            glUniform3f(u.lightColor, lc.r * li, lc.g * li, lc.b * li);
            const float sp = li * kSpecularStrength;
            glUniform3f(u.highlight, lc.r * sp, lc.g * sp, lc.b * sp);
            glUniform3f(u.ambient, env.ambient.r, env.ambient.g, env.ambient.b);
        }
        if (i & kTextured) glUniform1i(u.tex, 0);
        if (i & kShadowed) {
            // Texture coordinates and depth from 0 to 1 instead of -1 to 1.
            const Mat4 toTexture = glm::translate(Mat4(1.0f), Vec3(0.5f)) *
                                   glm::scale(Mat4(1.0f), Vec3(0.5f)) * frame.shadowViewProj;
            glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, glm::value_ptr(toTexture));
            glUniform1i(u.shadowMap, 1);
            glUniform1f(u.normalOffset, 1.5f * frame.texelWorld);
            glUniform1f(u.shadowBias, 0.0005f);
        }
    }
}

void SceneRenderer::DrawItems(const MeshFrame& frame) {
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    bool blending = false;
    bool culling = false;
    int bound = -1;  // program index in use
    const DrawState* last = nullptr;
    size_t first = 0;
    for (const MeshFrame::Draw& d : frame.draws) {
        const MeshFrame::Item& item = *d.members.front();
        const Mesh& mesh = *item.mesh;
        if (item.transparent && !blending) {
            glEnable(GL_BLEND);
            blending = true;
        }
        if (mesh.cullBackFaces != culling) {
            culling = mesh.cullBackFaces;
            culling ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        }
        const DrawState& st = item.state;
        const bool receives = frame.shadowsOn && !st.unlit && !item.transparent;
        const int which = (st.texture->empty() ? 0 : kTextured) | (st.unlit ? kUnlit : 0) |
                          (receives ? kShadowed : 0);
        if (!litPrograms_[which]) {
            first += d.members.size();  // its shader files could not be read
            continue;
        }
        if (which != bound) {
            glUseProgram(litPrograms_[which]);
            bound = which;
            last = nullptr;
        }
        if (!last || !(*last == st)) {
            const LitUniforms& loc = litUniforms_[which];
            const Rgba& e = st.emissive;
            glUniform3f(loc.emissive, e.r * e.a, e.g * e.a, e.b * e.a);
            const Rgba& rim = st.rim;
            if (loc.rim >= 0) glUniform3f(loc.rim, rim.r * rim.a, rim.g * rim.a, rim.b * rim.a);
            glUniform4f(loc.uvST, st.uvST.x, st.uvST.y, st.uvST.z, st.uvST.w);
            if (which & kTextured) glBindTexture(GL_TEXTURE_2D, Texture(*st.texture));
            last = &st;
        }
        if (item.blended) {
            BindBlended(frame, *item.blended, item.mesh);
        } else {
            glBindVertexArray(Upload(item.mesh).vao);
        }
        BindInstances(first);
        const auto count = static_cast<GLsizei>(d.members.size());
        DrawElements(static_cast<GLsizei>(mesh.indices.size()), count,
                     ((which & kTextured) ? 1 : 0) | ((which & kShadowed) ? 2 : 0));
        first += d.members.size();
        ++stats_.drawCalls;
        stats_.triangles += static_cast<long>(mesh.TriangleCount()) * count;
    }
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
}

void SceneRenderer::AddUiQuad(unsigned texture, const Vec3 c[4], const Vec2 uv[4],
                              const Rgba& color, float mask, const Mat4* toWorld) {
    constexpr float kUntextured = 2.0f;
    // Plain quads (the white texture) ignore the texture, so they join the current batch and a
    // batch of plain quads only takes the texture of the next textured one: plain images
    // between text labels stay in one draw call.
    const bool plain = texture == White();
    if (plain) mask = kUntextured;
    if (uiBatches_.empty()) {
        uiBatches_.push_back(UiBatch{texture, uiVertices_.size(), 0, plain});
    } else if (!plain && uiBatches_.back().plainOnly) {
        uiBatches_.back().texture = texture;
        uiBatches_.back().plainOnly = false;
    } else if (!plain && uiBatches_.back().texture != texture) {
        uiBatches_.push_back(UiBatch{texture, uiVertices_.size(), 0, false});
    }
    static const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order) {
        Vec3 p = c[i];
        if (toWorld) p = Vec3(*toWorld * Vec4(p, 1.0f));
        uiVertices_.push_back(
            UiVertex{p.x, p.y, p.z, uv[i].x, uv[i].y, color.r, color.g, color.b, color.a, mask});
    }
    uiBatches_.back().count += 6;
}

size_t SceneRenderer::Stream(StreamBuffer& buffer, const void* data, size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer.id);
    if (buffer.used + bytes > buffer.capacity) {
        // New storage, large enough for a frame like this one twice over; draws made from the
        // old storage keep it.
        buffer.capacity = std::max({buffer.capacity * 2, bytes * 2, size_t{64 * 1024}});
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(buffer.capacity), nullptr,
                     GL_DYNAMIC_DRAW);
        buffer.used = 0;
    }
    const size_t at = buffer.used;
    // An empty upload is skipped: the browser's sub-upload reads a length of 0 as "the rest of
    // the source", which there is the whole heap, and refuses it as an overflow.
    if (bytes == 0) return at;
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(at), static_cast<GLsizeiptr>(bytes),
                    data);
    buffer.used += bytes;
    return at;
}

unsigned SceneRenderer::White() {
    // Asked for by every interface quad, particle and disc: kept, not looked up by name.
    if (!white_) white_ = Texture("");
    return white_;
}

void SceneRenderer::UseUiProgram(const Mat4& mvp) {
    glUseProgram(uiProgram_);
    if (uiMvpLocation_ == -2) {
        uiMvpLocation_ = U(uiProgram_, "uMvp");
        glUniform1i(U(uiProgram_, "uTex"), 0);
    }
    glUniformMatrix4fv(uiMvpLocation_, 1, GL_FALSE, glm::value_ptr(mvp));
}

void SceneRenderer::FlushUi(const Mat4& mvp) {
    if (uiVertices_.empty()) return;
    UseUiProgram(mvp);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao_);
    const auto base = static_cast<GLint>(
        Stream(uiStream_, uiVertices_.data(), uiVertices_.size() * sizeof(UiVertex)) /
        sizeof(UiVertex));
    for (const UiBatch& b : uiBatches_) {
        glBindTexture(GL_TEXTURE_2D, b.texture);
        DrawArrays(GL_TRIANGLES, base + static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        ++stats_.drawCalls;
        stats_.triangles += static_cast<long>(b.count / 3);
    }
    glBindVertexArray(0);
    uiVertices_.clear();
    uiBatches_.clear();
}

void SceneRenderer::DrawParticles(const Mat4& viewProj, const SceneObject& camera) {
    const Vec3 right = camera.Right(), up = camera.Up();
    const unsigned dot = Texture(ParticlePresets::kTexture);
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (ParticleBurst* p : runtime_.FindComponents<ParticleBurst>()) {
        if (!p->IsLive()) continue;
        for (const auto& part : p->Particles()) {
            const float h = p->SizeNow(part) * 0.5f;
            const Vec3 c[4] = {
                part.position - right * h - up * h, part.position + right * h - up * h,
                part.position + right * h + up * h, part.position - right * h + up * h};
            AddUiQuad(dot, c, uv, p->ColorNow(part), 0.0f, nullptr);
        }
    }
    FlushUi(viewProj);
}

const Environment* SceneRenderer::SkyEnvironment() const {
    for (Environment* e : runtime_.FindComponents<Environment>())
        if (e->IsLive()) return e->sky ? e : nullptr;
    return nullptr;
}

void SceneRenderer::DrawSky(const Environment& env, const Mat4& viewProj) {
    std::vector<SkyPass::Vertex> sky;
    SkyPass::Build(glm::inverse(viewProj), env.skyHorizon, env.skyZenith, sky);
    if (sky.empty()) return;
    uiBatches_.push_back(UiBatch{White(), uiVertices_.size(), sky.size(), true});
    // On the far plane after the opaque scene, so only the pixels nothing covers are shaded,
    // and opaque: on a software rasteriser a full-screen blended pass is what costs.
    for (const SkyPass::Vertex& v : sky)
        uiVertices_.push_back(
            UiVertex{v.ndc.x, v.ndc.y, 1.0f, 0, 0, v.color.r, v.color.g, v.color.b, 1.0f, 2.0f});
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    FlushUi(Mat4(1.0f));
    glEnable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

void SceneRenderer::DrawBlobShadows(const Mat4& viewProj) {
    std::vector<BlobShadowPass::Disc> discs;
    BlobShadowPass::Collect(runtime_, discs);
    if (discs.empty()) return;
    const unsigned disc = Texture(BlobShadowPass::kTexture);
    const Vec2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const auto& d : discs)
        AddUiQuad(disc, d.corners, uv, Rgba{0.0f, 0.0f, 0.0f, d.alpha}, 0.0f, nullptr);
    // Tested against the scene's depth so objects in front hide the disc, never written, so
    // the discs blend over one another; pulled towards the eye against the ground's depth.
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    FlushUi(viewProj);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
}

void SceneRenderer::DrawFlash() {
    const CameraShake* shake = runtime_.FindService<CameraShake>();
    if (!shake) return;
    const Rgba c = shake->FlashColor();
    if (c.a <= 0.0f) return;
    const Vec3 corners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    AddUiQuad(White(), corners, uv, c, 0.0f, nullptr);
    FlushUi(Mat4(1.0f));
}

void SceneRenderer::DrawLines(const Mat4& viewProj) {
    DebugLines* lines = runtime_.FindService<DebugLines>();
    if (!lines) return;
    const auto& source = lines->Lines().empty() ? heldLines_ : lines->Lines();
    if (source.empty()) return;
    for (const auto& l : source) {
        for (const Vec3& p : {l.from, l.to})
            uiVertices_.push_back(
                UiVertex{p.x, p.y, p.z, 0, 0, l.color.r, l.color.g, l.color.b, l.color.a, 0.0f});
    }
    UseUiProgram(viewProj);
    glBindTexture(GL_TEXTURE_2D, White());
    glBindVertexArray(uiVao_);
    const auto base = static_cast<GLint>(
        Stream(uiStream_, uiVertices_.data(), uiVertices_.size() * sizeof(UiVertex)) /
        sizeof(UiVertex));
    DrawArrays(GL_LINES, base, static_cast<GLsizei>(uiVertices_.size()));
    ++stats_.drawCalls;
    glBindVertexArray(0);
    uiVertices_.clear();
    if (warming_) return;  // the lines are still to be drawn in the frame they belong to
    lines->Clear();
    heldLines_.clear();
}

void SceneRenderer::AddQuad(unsigned texture, const Vec3 corners[4], const Vec2 uvs[4],
                            const Rgba& color, float mask) {
    AddUiQuad(texture, corners, uvs, color, mask, nullptr);
}

std::vector<uint8_t> SceneRenderer::ReadPixels() const {
    std::vector<uint8_t> px(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    if (px.empty()) return px;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL rows start at the bottom; images start at the top.
    const size_t row = static_cast<size_t>(width_) * 4;
    for (int y = 0; y < height_ / 2; ++y)
        std::swap_ranges(px.begin() + static_cast<long>(y * row),
                         px.begin() + static_cast<long>((y + 1) * row),
                         px.begin() + static_cast<long>((height_ - 1 - y) * row));
    return px;
}

}  // namespace engine
