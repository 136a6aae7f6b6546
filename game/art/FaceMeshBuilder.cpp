#include "game/art/FaceMeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/art/FaceAtlas.h"

namespace game {

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float kHalfWidth = 0.5f;
constexpr float kHalfHeight = 0.62f;
constexpr float kDepth = 0.28f;  // how far the dome of the face stands out toward -z
constexpr float kMouthY = -0.3f;

// The face as a set of continuous features. A blend shape is the difference between the face
// with one look and the neutral face, so every look must keep the vertex layout.
struct Look {
    // The defaults describe the neutral face: 1 for scales, 0 for effects that are absent. Build
    // uses them for the base mesh, so changing a default shifts the starting point of every shape.
    float eyeScale = 1.0f;
    float eyeOpen = 1.0f;
    float eyeSlant = 0.0f;  // radians; positive lowers the inner corners
    // Left means negative x here and in squeezeLeft.
    float squintLeft = 0.0f;
    float squintRight = 0.0f;
    float brow = 0.0f;  // brow ridge pushed out (+) or pressed in (-)
    float mouthWidth = 1.0f;
    float mouthOpen = 0.0f;
    float smile = 0.0f;  // corners up (+) or down (-)
    float pout = 0.0f;
    float lipThickness = 1.0f;
    float mouthGone = 0.0f;
    float noseLength = 1.0f;
    float noseWidth = 1.0f;
    float noseTip = 0.0f;
    float noseHook = 0.0f;
    float cheeks = 0.0f;
    float jaw = 0.0f;
    float squeezeLeft = 0.0f;
    float squeezeRight = 0.0f;
    float melt = 0.0f;
};

// Sets fields outright instead of adding to them, so it has to run before a caller adjusts the
// same fields. Variant 0, like any value other than 1 to 3, leaves the mouth neutral.
void ApplyMouthVariant(Look& l, int variant) {
    switch (variant) {
        case 1:  // wide smile
            l.smile = 1.0f;
            l.mouthWidth = 1.3f;
            l.cheeks = 0.5f;
            break;
        case 2:  // open, round
            l.mouthOpen = 1.0f;
            l.mouthWidth = 0.75f;
            l.jaw = 0.5f;
            break;
        case 3:  // full pout
            l.pout = 1.0f;
            l.lipThickness = 1.7f;
            l.mouthWidth = 0.85f;
            break;
        default:
            break;
    }
}

// The shape numbers follow the order of the names in ShapeName; the two have to change together. A
// number without a case or range here yields the neutral face, and so a shape that moves nothing.
Look LookOf(int shape) {
    Look l;
    switch (shape) {
        case 0:
            ApplyMouthVariant(l, 1);
            break;
        case 1:  // sleepy
            l.eyeOpen = 0.3f;
            l.brow = -0.6f;
            break;
        case 2:  // big and round
            l.eyeScale = 1.45f;
            l.brow = 0.7f;
            break;
        case 3:  // cross
            l.eyeSlant = 0.45f;
            l.eyeOpen = 0.75f;
            l.brow = -0.4f;
            break;
        case 4:
            ApplyMouthVariant(l, 2);
            break;
        case 5:
            ApplyMouthVariant(l, 3);
            break;
        case 6:  // long and pointed
            l.noseLength = 2.2f;
            l.noseWidth = 0.7f;
            break;
        case 7:  // broad
            l.noseWidth = 1.9f;
            l.noseLength = 0.8f;
            break;
        case 8:
            l.noseTip = 1.0f;
            break;  // turned up
        case 9:     // hooked
            l.noseHook = 1.0f;
            l.noseLength = 1.6f;
            break;
        case 10:
            l.squeezeLeft = 1.0f;
            l.squintLeft = 1.0f;
            l.smile = -0.4f;
            break;
        case 11:
            l.squeezeRight = 1.0f;
            l.squintRight = 1.0f;
            l.smile = -0.4f;
            break;
        case 12:
            l.mouthGone = 1.0f;
            break;
        case 21:
            l.melt = 1.0f;
            break;
        default:
            if (shape >= 13 && shape <= 16) {  // a laugh, in the style of the worn mouth
                // Shapes 13 to 16 map to mouth variants 0 to 3, and the laugh is added on top.
                // Shape 14 takes the wide smile: smile 1 + 1.1 = 2.1 and cheeks 0.5 + 0.8 = 1.3.
                ApplyMouthVariant(l, shape - 13);
                l.smile += 1.1f;
                l.mouthOpen += 0.45f;
                l.eyeOpen = 0.35f;
                l.cheeks += 0.8f;
            } else if (shape >= 17 && shape <= 20) {  // dismay
                // Shapes 17 to 20 map to variants 0 to 3 as well. Taking 1 from the smile turns
                // the corners down to -1, except for the wide smile of shape 18, which only
                // flattens to 0.
                ApplyMouthVariant(l, shape - 17);
                l.smile -= 1.0f;
                l.eyeScale = 1.25f;
                l.brow = 0.9f;
                l.jaw += 0.25f;
            }
            break;
    }
    return l;
}

// Depth of the plain dome at a point, used to seat the features on the face. At the eye centre
// (0.2, 0.12) it is about -0.25, and outside the oval it is 0. It knows nothing of the Look or of
// the narrower chin, so bulges in the shell do not carry the features along.
float SurfaceZ(float x, float y) {
    const float u = x / kHalfWidth;
    const float v = y / kHalfHeight;
    return -kDepth * std::sqrt(std::max(0.0f, 1.0f - u * u - v * v));
}

// A smooth hill: 1 at the centre, about 0.37 at one radius and 0.02 at two. It has no hard edge,
// so it leaves no crease in the shell.
float Bump(float x, float y, float cx, float cy, float radius) {
    const float dx = x - cx;
    const float dy = y - cy;
    return std::exp(-(dx * dx + dy * dy) / (radius * radius));
}

// The mesh being generated, with the direction each vertex faced before shaping: the summed
// triangle normals are turned to agree with it, whatever the winding of a part.
struct Builder {
    engine::Mesh mesh;
    std::vector<Vec3> hints;

    // Positions, texture coordinates and hints grow together, one entry each per vertex.
    // ComputeNormals relies on this when it looks up a hint by vertex index.
    uint32_t Add(const Vec3& p, const Vec3& hint, const Vec2& uv) {
        mesh.positions.push_back(p);
        mesh.uvs.push_back(uv);
        hints.push_back(hint);
        return static_cast<uint32_t>(mesh.positions.size() - 1);
    }
    // The corners must go round the outline, because the two triangles share the diagonal from a
    // to c.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
    }
    // A (cols + 1) x (rows + 1) grid of vertices added in row order from `first`.
    void Grid(uint32_t first, int cols, int rows) {
        const auto stride = static_cast<uint32_t>(cols + 1);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                // With 18 columns the stride is 19, so the first cell of the second row joins
                // vertices 19, 20, 39 and 38.
                const uint32_t a = first + static_cast<uint32_t>(r) * stride + c;
                Quad(a, a + 1, a + stride + 1, a + stride);
            }
        }
    }
};

constexpr int kShellCols = 18;
constexpr int kShellRows = 22;

// What every look shares at a vertex of the shell: its place before shaping, the direction it
// faces and the bumps at fixed places of the face. Made once: a face mesh is generated for each
// of its looks, and the bumps' exponentials were most of that work.
struct ShellPoint {
    float x = 0, y = 0, z = 0;
    Vec3 hint{0.0f};
    float cheeks = 0, squintLeft = 0, squintRight = 0, pout = 0, mouthGone = 0, nose = 0;
};

const std::vector<ShellPoint>& ShellPoints() {
    static const std::vector<ShellPoint> points = [] {
        std::vector<ShellPoint> out;
        out.reserve(static_cast<size_t>((kShellRows + 1) * (kShellCols + 1)));
        for (int r = 0; r <= kShellRows; ++r) {
            for (int c = 0; c <= kShellCols; ++c) {
                const float s = -1.0f + 2.0f * static_cast<float>(c) / kShellCols;
                const float t = -1.0f + 2.0f * static_cast<float>(r) / kShellRows;
                // Square to disc, then a narrower chin.
                const float u = s * std::sqrt(1.0f - t * t * 0.5f);
                const float v = t * std::sqrt(1.0f - s * s * 0.5f);
                ShellPoint p;
                p.x = kHalfWidth * u * (1.0f - 0.18f * std::max(0.0f, -v));
                p.y = kHalfHeight * v;
                const float dome = std::sqrt(std::max(0.0f, 1.0f - u * u - v * v));
                p.z = -kDepth * dome;
                p.hint =
                    glm::normalize(Vec3(u / kHalfWidth, v / kHalfHeight, -dome / kDepth + 1e-3f));
                p.cheeks =
                    Bump(p.x, p.y, -0.27f, -0.17f, 0.14f) + Bump(p.x, p.y, 0.27f, -0.17f, 0.14f);
                p.squintLeft = Bump(p.x, p.y, -0.2f, 0.12f, 0.1f);
                p.squintRight = Bump(p.x, p.y, 0.2f, 0.12f, 0.1f);
                p.pout = Bump(p.x, p.y, 0.0f, kMouthY, 0.13f);
                p.mouthGone = Bump(p.x, p.y, 0.0f, kMouthY, 0.12f);
                p.nose = Bump(p.x, p.y, 0.0f, 0.0f, 0.1f);
                out.push_back(p);
            }
        }
        return out;
    }();
    return points;
}

void AddShell(Builder& b, const Look& l) {
    const Vec2 uv = FaceAtlas::Uv(FaceAtlas::Column::Skin);
    const uint32_t first = static_cast<uint32_t>(b.mesh.positions.size());
    const float noseBulge = std::abs(l.noseLength - 1.0f) + 0.5f * std::abs(l.noseWidth - 1.0f) +
                            l.noseTip + l.noseHook;
    for (const ShellPoint& p : ShellPoints()) {
        float y = p.y;
        float z = p.z;
        z -= 0.07f * l.cheeks * p.cheeks;
        // The brow's bumps move with the slant of the eyes; a look without a brow adds nothing.
        if (l.brow != 0.0f) {
            for (const float side : {-1.0f, 1.0f}) {
                const float cx = side * (0.2f - 0.05f * l.eyeSlant);
                const float cy = 0.27f - 0.04f * l.eyeSlant;
                z -= 0.06f * l.brow * Bump(p.x, y, cx, cy, 0.12f);
            }
        }
        z -= 0.04f * (l.squintLeft * p.squintLeft + l.squintRight * p.squintRight);
        z -= 0.07f * l.pout * p.pout;
        z += 0.03f * l.mouthGone * p.mouthGone;
        z -= 0.04f * noseBulge * p.nose;
        if (y < -0.15f) y -= 0.16f * l.jaw * (-0.15f - y) / (kHalfHeight - 0.15f);
        b.Add({p.x, y, z}, p.hint, uv);
    }
    b.Grid(first, kShellCols, kShellRows);
}

struct Blob {
    Vec3 centre{0.0f};
    // No component may be 0, since AddBlob divides by them to find the hint directions.
    Vec3 radii{0.1f};
    FaceAtlas::Column column = FaceAtlas::Column::Skin;
    float roll = 0.0f;   // radians about z
    float bend = 0.0f;   // world units the ends rise (a smile)
    float taper = 0.0f;  // narrowing toward the front (-z)
    float lift = 0.0f;   // the front end rises
    float hook = 0.0f;   // the front end droops
};

// An ellipsoid, shaped; returns the index of its first vertex.
uint32_t AddBlob(Builder& b, const Blob& blob) {
    constexpr int kLat = 8;
    constexpr int kLon = 12;
    const Vec2 uv = FaceAtlas::Uv(blob.column);
    const uint32_t first = static_cast<uint32_t>(b.mesh.positions.size());
    // The unit sphere's points are the same for every blob: made once.
    static const std::vector<Vec3> kUnits = [] {
        std::vector<Vec3> units;
        for (int i = 0; i <= kLat; ++i) {
            const float phi = -engine::kPi / 2 + engine::kPi * static_cast<float>(i) / kLat;
            for (int j = 0; j <= kLon; ++j) {
                const float theta = 2 * engine::kPi * static_cast<float>(j) / kLon;
                units.emplace_back(std::cos(phi) * std::cos(theta), std::sin(phi),
                                   std::cos(phi) * std::sin(theta));
            }
        }
        return units;
    }();
    const float cr = std::cos(blob.roll);
    const float sr = std::sin(blob.roll);
    for (const Vec3& unit : kUnits) {
        {
            Vec3 p = unit * blob.radii;
            const float front = std::max(0.0f, -unit.z);
            p.x *= 1.0f - blob.taper * front;
            p.y *= 1.0f - blob.taper * front;
            p.y += blob.bend * unit.x * unit.x + blob.lift * front - blob.hook * front * front;
            p.z -= 0.5f * blob.hook * front * front * blob.radii.z;
            const Vec3 rolled(p.x * cr - p.y * sr, p.x * sr + p.y * cr, p.z);
            const Vec3 n = unit / blob.radii;
            const Vec3 hint(n.x * cr - n.y * sr, n.x * sr + n.y * cr, n.z);
            b.Add(blob.centre + rolled, glm::normalize(hint), uv);
        }
    }
    b.Grid(first, kLon, kLat);
    return first;
}

void AddEyes(Builder& b, const Look& l) {
    for (const float side : {-1.0f, 1.0f}) {
        const float squint = side < 0 ? l.squintLeft : l.squintRight;
        // A full squint leaves 15 percent of the opening.
        const float open = l.eyeOpen * (1.0f - 0.85f * squint);
        const float s = l.eyeScale;
        const float cx = side * 0.2f;
        const float cy = 0.12f;
        const float z = SurfaceZ(cx, cy);
        Blob white;
        white.centre = {cx, cy, z - 0.005f};
        // The added 0.004 keeps the eye from going flat when the opening is small: a sleepy eye at
        // 0.3 is 0.021 + 0.004 = 0.025 high from its centre.
        white.radii = {0.09f * s, 0.07f * s * open + 0.004f, 0.035f};
        white.column = FaceAtlas::Column::EyeWhite;
        // The sign mirrors the roll, so a positive slant lowers the inner corner of both eyes.
        white.roll = side * l.eyeSlant;
        AddBlob(b, white);
        Blob pupil;
        // The pupil's front reaches z - 0.048 and the white's z - 0.04, so the pupil stands 0.008
        // proud and is not swallowed by the white.
        pupil.centre = {cx, cy - 0.005f, z - 0.03f};
        pupil.radii = {0.042f * s, 0.045f * s * open + 0.003f, 0.018f};
        pupil.column = FaceAtlas::Column::Pupil;
        pupil.roll = white.roll;
        AddBlob(b, pupil);
    }
}

void AddMouth(Builder& b, const Look& l) {
    // Remembers where the mouth begins, so that the collapse at the end leaves the shell and the
    // eyes alone.
    const uint32_t first = static_cast<uint32_t>(b.mesh.positions.size());
    const float z = SurfaceZ(0.0f, kMouthY) - 0.01f - 0.04f * l.pout;
    const float w = l.mouthWidth;
    Blob inside;
    // Set 0.012 behind the lips, the dark inside shows between them once opening moves them apart.
    inside.centre = {0.0f, kMouthY, z + 0.012f};
    inside.radii = {0.11f * w, 0.008f + 0.06f * l.mouthOpen, 0.012f};
    inside.column = FaceAtlas::Column::Pupil;
    inside.bend = 0.06f * l.smile;
    AddBlob(b, inside);
    Blob upper;
    upper.centre = {0.0f, kMouthY + 0.028f + 0.055f * l.mouthOpen, z};
    upper.radii = {0.15f * w, 0.032f * l.lipThickness, 0.035f + 0.02f * l.pout};
    upper.column = FaceAtlas::Column::Lips;
    upper.bend = 0.07f * l.smile;
    AddBlob(b, upper);
    // The copy carries over the lip colour and the bend, so both lips follow the same smile;
    // centre and radii are replaced.
    Blob lower = upper;
    lower.centre = {0.0f, kMouthY - 0.03f - 0.07f * l.mouthOpen, z};
    lower.radii = {0.14f * w, 0.038f * l.lipThickness, 0.035f + 0.02f * l.pout};
    AddBlob(b, lower);
    // A removed mouth shrinks into the face at its middle.
    const Vec3 anchor(0.0f, kMouthY, SurfaceZ(0.0f, kMouthY) + 0.02f);
    // At mouthGone = 1 all three blobs end at the anchor. The vertices stay in the mesh, which
    // keeps the layout equal to the neutral face's.
    for (size_t i = first; i < b.mesh.positions.size(); ++i)
        b.mesh.positions[i] += (anchor - b.mesh.positions[i]) * l.mouthGone;
}

void AddNose(Builder& b, const Look& l) {
    const float y = -0.04f;
    Blob nose;
    // The centre moves forward with the length, so the nose grows outward while its root stays
    // near the skin. From length 1 to 2.2 the front goes from 0.105 to 0.207 before the surface,
    // and the back only from 0.005 before it to 0.013 behind.
    nose.centre = {0.0f, y, SurfaceZ(0.0f, y) - 0.02f - 0.035f * l.noseLength};
    nose.radii = {0.055f * l.noseWidth, 0.075f, 0.05f * l.noseLength};
    nose.column = FaceAtlas::Column::Nose;
    nose.taper = 0.45f;
    nose.lift = 0.11f * l.noseTip;
    nose.hook = 0.13f * l.noseHook;
    AddBlob(b, nose);
}

// Shaping of the whole face: the wince squeezes one side, the melt sags the lower face.
void ShapeWhole(Builder& b, const Look& l) {
    for (Vec3& p : b.mesh.positions) {
        // Both branches leave a vertex at x = 0 where it is, so the halves stay joined when one
        // side is squeezed. The lift is taken from x before x is scaled.
        if (p.x < 0) {
            p.y += 0.05f * l.squeezeLeft * (-p.x / kHalfWidth);
            p.x *= 1.0f - 0.3f * l.squeezeLeft;
        } else {
            p.y += 0.05f * l.squeezeRight * (p.x / kHalfWidth);
            p.x *= 1.0f - 0.3f * l.squeezeRight;
        }
        // 0 at the top of the face, 0.5 at the middle and 1 at the chin; a dropped jaw can go
        // beyond, up to the cap of 1.2. Squared in the next step, it makes a full melt lower the
        // middle by 0.165 and the chin by 0.48.
        const float low = std::clamp((kHalfHeight - p.y) / (2 * kHalfHeight), 0.0f, 1.2f);
        p.y -= l.melt * (0.06f + 0.42f * low * low);
        p.x *= 1.0f + 0.28f * l.melt * low;
        p.z *= 1.0f - 0.35f * l.melt * low;
    }
}

void ComputeNormals(Builder& b) {
    auto& m = b.mesh;
    m.normals.assign(m.positions.size(), Vec3(0.0f));
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const uint32_t a = m.indices[i], c1 = m.indices[i + 1], c2 = m.indices[i + 2];
        // Left at its full length, which is twice the triangle's area, so larger triangles weigh
        // more in the sum.
        const Vec3 n =
            glm::cross(m.positions[c1] - m.positions[a], m.positions[c2] - m.positions[a]);
        m.normals[a] += n;
        m.normals[c1] += n;
        m.normals[c2] += n;
    }
    for (size_t i = 0; i < m.normals.size(); ++i) {
        Vec3& n = m.normals[i];
        const float len = glm::length(n);
        // Collapsed parts (a removed mouth) have no area: they keep the direction they had.
        n = len > 1e-8f ? n / len : b.hints[i];
        // Grids of different parts can wind in opposite directions, so the sign of the sum is not
        // reliable by itself. Only the normal is turned; the triangle's index order stays.
        if (glm::dot(n, b.hints[i]) < 0) n = -n;
    }
}

// A face with every part, and where each stage's parts end. The parts share no vertices and
// no triangles and the whole-face shaping works vertex by vertex, so a stage's mesh is the
// first vertices and triangles of the whole face, to the bit.
struct WholeFace {
    Builder b;
    size_t vertexEnd[FaceMeshBuilder::kStageCount] = {};
    size_t indexEnd[FaceMeshBuilder::kStageCount] = {};
};

WholeFace Generate(const Look& look) {
    WholeFace f;
    const auto mark = [&](FaceMeshBuilder::Stage stage) {
        f.vertexEnd[static_cast<int>(stage)] = f.b.mesh.positions.size();
        f.indexEnd[static_cast<int>(stage)] = f.b.mesh.indices.size();
    };
    AddShell(f.b, look);
    mark(FaceMeshBuilder::Stage::Plain);
    AddEyes(f.b, look);
    mark(FaceMeshBuilder::Stage::Eyes);
    AddMouth(f.b, look);
    mark(FaceMeshBuilder::Stage::Lips);
    AddNose(f.b, look);
    mark(FaceMeshBuilder::Stage::Nose);
    ShapeWhole(f.b, look);
    ComputeNormals(f.b);
    return f;
}

// The neutral face and one face per shape, made once for all stages and let go when every
// stage has been built (the asset cache keeps the built meshes).
struct FaceSet {
    std::mutex mutex;
    std::shared_ptr<const std::vector<WholeFace>> faces;
    bool built[FaceMeshBuilder::kStageCount] = {};
};

FaceSet& Faces() {
    static FaceSet set;
    return set;
}

std::shared_ptr<const std::vector<WholeFace>> TakeFaces(FaceMeshBuilder::Stage stage) {
    FaceSet& set = Faces();
    const std::lock_guard<std::mutex> lock(set.mutex);
    if (!set.faces) {
        auto faces = std::make_shared<std::vector<WholeFace>>();
        faces->reserve(FaceMeshBuilder::kShapeCount + 1);
        faces->push_back(Generate(Look{}));
        for (int shape = 0; shape < FaceMeshBuilder::kShapeCount; ++shape)
            faces->push_back(Generate(LookOf(shape)));
        set.faces = std::move(faces);
    }
    auto faces = set.faces;
    set.built[static_cast<int>(stage)] = true;
    if (std::all_of(std::begin(set.built), std::end(set.built), [](bool b) { return b; })) {
        set.faces.reset();
        std::fill(std::begin(set.built), std::end(set.built), false);
    }
    return faces;
}

}  // namespace

std::shared_ptr<engine::Mesh> FaceMeshBuilder::Build(Stage stage) {
    const auto shared = TakeFaces(stage);
    const std::vector<WholeFace>& faces = *shared;
    const WholeFace& neutral = faces.front();
    const size_t count = neutral.vertexEnd[static_cast<int>(stage)];
    const size_t indexCount = neutral.indexEnd[static_cast<int>(stage)];
    const engine::Mesh& whole = neutral.b.mesh;
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->positions.assign(whole.positions.begin(), whole.positions.begin() + count);
    mesh->normals.assign(whole.normals.begin(), whole.normals.begin() + count);
    mesh->uvs.assign(whole.uvs.begin(), whole.uvs.begin() + count);
    mesh->indices.assign(whole.indices.begin(), whole.indices.begin() + indexCount);
    mesh->blendShapes.reserve(kShapeCount);
    for (int shape = 0; shape < kShapeCount; ++shape) {
        const WholeFace& face = faces[static_cast<size_t>(shape) + 1];
        if (face.vertexEnd[static_cast<int>(stage)] != count)
            throw std::logic_error(std::string("face shape '") + ShapeName(shape) +
                                   "' changed the vertex layout");
        const engine::Mesh& target = face.b.mesh;
        engine::Mesh::BlendShape s;
        s.name = ShapeName(shape);
        s.deltaPositions.resize(count);
        s.deltaNormals.resize(count);
        for (size_t i = 0; i < count; ++i) {
            s.deltaPositions[i] = target.positions[i] - mesh->positions[i];
            s.deltaNormals[i] = target.normals[i] - mesh->normals[i];
        }
        mesh->AddBlendShape(std::move(s));
    }
    return mesh;
}

// These names are the keys under which RegisterArtTypes registers the four stages, so they must
// stay distinct.
const char* FaceMeshBuilder::MeshName(Stage stage) {
    switch (stage) {
        case Stage::Plain:
            return "MaskFacePlain";
        case Stage::Eyes:
            return "MaskFaceEyes";
        case Stage::Lips:
            return "MaskFaceLips";
        case Stage::Nose:
            return "MaskFaceNose";
    }
    return "MaskFacePlain";
}

const char* FaceMeshBuilder::ShapeName(int shape) {
    // The position is the shape number used by LookOf: entry 12, mouthRemoved, belongs to the case
    // that sets mouthGone.
    static const char* const kNames[kShapeCount] = {
        "mouth1", "eyes1", "eyes2",     "eyes3", "mouth2",       "mouth3", "nose1", "nose2",
        "nose3",  "nose4", "winceLeft", "wince", "mouthRemoved", "endA0",  "endA1", "endA2",
        "endA3",  "endB0", "endB1",     "endB2", "endB3",        "melt"};
    return shape >= 0 && shape < kShapeCount ? kNames[shape] : "";
}

}  // namespace game
