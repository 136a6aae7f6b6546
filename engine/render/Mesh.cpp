/*
 * Generates the primitive meshes, checks that a mesh's arrays fit together, and mixes blend shapes
 * into its vertices. Build picks a profile or some quads for the requested kind, and the helpers
 * append vertices and triangles to one mesh, offsetting their indices by the vertices already
 * there. Primitive keeps one built mesh per kind and shares it under a lock. Validate and
 * AddBlendShape enforce the array sizes that Blend relies on when it indexes offsets by vertex.
 */
#include "engine/render/Mesh.h"

#include <map>
#include <mutex>
#include <stdexcept>

namespace engine {

namespace {

struct ProfilePoint {
    float radius;
    float y;
    Vec2 normal;  // (outward, up) in the profile plane
};

// A surface of revolution around y from a profile running bottom to top.
void AddRevolution(Mesh& m, const std::vector<ProfilePoint>& profile, int segments) {
    // Taken before anything is appended, so that a part added to a mesh with vertices in it still
    // refers to its own.
    const auto base = static_cast<uint32_t>(m.positions.size());
    const int rings = static_cast<int>(profile.size());
    for (int i = 0; i < rings; ++i) {
        const ProfilePoint& p = profile[static_cast<size_t>(i)];
        // Goes one past the last segment: the seam is stored twice, with u = 0 and u = 1, or the
        // last strip would run the texture backwards. 16 segments give 17 vertices a ring.
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float c = std::cos(a), sn = std::sin(a);
            m.positions.emplace_back(p.radius * c, p.y, p.radius * sn);
            m.normals.push_back(glm::normalize(Vec3(p.normal.x * c, p.normal.y, p.normal.x * sn)));
            // v follows the ring number, not the distance, so at least two rings are needed. A
            // 16-segment capsule has 10 rings, and its straight wall gets only v 4/9 to 5/9.
            m.uvs.emplace_back(static_cast<float>(s) / static_cast<float>(segments),
                               static_cast<float>(i) / static_cast<float>(rings - 1));
        }
    }
    const auto stride = static_cast<uint32_t>(segments + 1);
    for (int i = 0; i + 1 < rings; ++i) {
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = base + static_cast<uint32_t>(i) * stride + static_cast<uint32_t>(s);
            const uint32_t b = a + stride;
            // The edge up the profile crossed with the edge to the next segment points outward, so
            // a profile given top to bottom would turn the surface inside out. At a ring of radius
            // 0, such as a cone's tip, one triangle of each pair has no area.
            m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
}

void AddDisk(Mesh& m, float y, float radius, bool up, int segments) {
    const auto center = static_cast<uint32_t>(m.positions.size());
    const Vec3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
    m.positions.emplace_back(0.0f, y, 0.0f);
    m.normals.push_back(n);
    m.uvs.emplace_back(0.5f, 0.5f);
    for (int s = 0; s <= segments; ++s) {
        const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        m.positions.emplace_back(radius * std::cos(a), y, radius * std::sin(a));
        m.normals.push_back(n);
        m.uvs.emplace_back(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
    }
    for (int s = 0; s < segments; ++s) {
        const uint32_t a = center + 1 + static_cast<uint32_t>(s);
        // Angles grow from +x towards +z, so the rim has to be taken backwards for the triangle's
        // cross product to point up, and forwards for down.
        if (up)
            m.indices.insert(m.indices.end(), {center, a + 1, a});
        else
            m.indices.insert(m.indices.end(), {center, a, a + 1});
    }
}

void AddQuad(Mesh& m, Vec3 origin, Vec3 u, Vec3 v, Vec3 normal) {
    const auto b = static_cast<uint32_t>(m.positions.size());
    const Vec3 corners[4] = {origin, origin + u, origin + u + v, origin + v};
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        m.positions.push_back(corners[i]);
        m.normals.push_back(normal);
        m.uvs.push_back(uv[i]);
    }
    m.indices.insert(m.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
}

// Returns steps + 1 points, both ends included. Growing angles from -pi/2 (lowest) through 0
// (outermost) to pi/2 (highest) give the order AddRevolution needs.
std::vector<ProfilePoint> Arc(float cx, float cy, float r, float from, float to, int steps) {
    std::vector<ProfilePoint> out;
    for (int i = 0; i <= steps; ++i) {
        const float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
        out.push_back({cx + r * std::cos(a), cy + r * std::sin(a), Vec2(std::cos(a), std::sin(a))});
    }
    return out;
}

}  // namespace

std::shared_ptr<Mesh> Mesh::Build(PrimitiveType type, int segments) {
    auto m = std::make_shared<Mesh>();
    // Holds only because all the kinds below wind their triangles the same way; a new kind must do
    // so too, or its outside would be culled.
    m->cullBackFaces = true;
    const int seg = std::max(segments, 3);
    switch (type) {
        case PrimitiveType::Box: {
            const float h = 0.5f;
            // Each face is wound so that u x v points along its normal, like the others.
            AddQuad(*m, {-h, -h, -h}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0});
            AddQuad(*m, {h, -h, h}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0});
            AddQuad(*m, {-h, -h, -h}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0});
            AddQuad(*m, {-h, h, -h}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0});
            AddQuad(*m, {h, -h, -h}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1});
            AddQuad(*m, {-h, -h, h}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
            break;
        }
        case PrimitiveType::Plane:
            AddQuad(*m, {-0.5f, 0, -0.5f}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0});
            break;
        case PrimitiveType::Sphere:
            // Half as many steps from pole to pole as around: 16 segments give 9 rings of 17
            // vertices, 153 in all.
            AddRevolution(*m, Arc(0, 0, 0.5f, -kPi / 2, kPi / 2, seg / 2), seg);
            break;
        case PrimitiveType::Capsule: {
            // Two quarter arcs whose centres lie 0.5 apart. The straight wall needs no points of
            // its own: AddRevolution joins the last lower ring to the first upper one.
            auto p = Arc(0, -0.25f, 0.25f, -kPi / 2, 0, seg / 4);
            auto top = Arc(0, 0.25f, 0.25f, 0, kPi / 2, seg / 4);
            p.insert(p.end(), top.begin(), top.end());
            AddRevolution(*m, p, seg);
            break;
        }
        case PrimitiveType::Cylinder:
            AddRevolution(*m, {{0.5f, -0.5f, {1, 0}}, {0.5f, 0.5f, {1, 0}}}, seg);
            AddDisk(*m, 0.5f, 0.5f, true, seg);
            AddDisk(*m, -0.5f, 0.5f, false, seg);
            break;
        case PrimitiveType::Cone: {
            // The side runs along (-0.5, 1), and (1, 0.5) is perpendicular to it: -0.5 + 0.5 = 0.
            const Vec2 n = glm::normalize(Vec2(1.0f, 0.5f));
            AddRevolution(*m, {{0.5f, -0.5f, n}, {0.0f, 0.5f, n}}, seg);
            AddDisk(*m, -0.5f, 0.5f, false, seg);
            break;
        }
        case PrimitiveType::Torus:
            // The circle starts and ends at the inner radius, 0.35 - 0.15 = 0.2, so the first and
            // last rings coincide and close the tube.
            AddRevolution(*m, Arc(0.35f, 0, 0.15f, -kPi, kPi, seg / 2), seg);
            break;
    }
    return m;
}

std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveType type) {
    static std::mutex mutex;
    static std::map<PrimitiveType, std::shared_ptr<const Mesh>> cache;
    // Held through Build, so that threads asking for the same kind at once get one mesh between
    // them.
    std::lock_guard lock(mutex);
    auto& slot = cache[type];
    if (!slot) slot = Build(type);
    return slot;
}

// The match is exact, so "Box" fails; `out` is left untouched on failure.
bool Mesh::ParsePrimitive(const std::string& name, PrimitiveType& out) {
    static const std::pair<const char*, PrimitiveType> names[] = {
        {"box", PrimitiveType::Box},           {"sphere", PrimitiveType::Sphere},
        {"cylinder", PrimitiveType::Cylinder}, {"capsule", PrimitiveType::Capsule},
        {"plane", PrimitiveType::Plane},       {"torus", PrimitiveType::Torus},
        {"cone", PrimitiveType::Cone}};
    for (auto& [n, t] : names) {
        if (name == n) {
            out = t;
            return true;
        }
    }
    return false;
}

void Mesh::Validate() const {
    const size_t n = positions.size();
    if (normals.size() != n)
        throw std::invalid_argument("mesh: " + std::to_string(normals.size()) + " normals for " +
                                    std::to_string(n) + " vertices");
    if (!uvs.empty() && uvs.size() != n)
        throw std::invalid_argument("mesh: " + std::to_string(uvs.size()) +
                                    " texture coordinates for " + std::to_string(n) + " vertices");
    if (indices.size() % 3 != 0)
        throw std::invalid_argument("mesh: index count " + std::to_string(indices.size()) +
                                    " is not a multiple of 3");
    for (uint32_t i : indices) {
        if (i >= n)
            throw std::invalid_argument("mesh: index " + std::to_string(i) + " beyond " +
                                        std::to_string(n) + " vertices");
    }
    for (const auto& s : blendShapes) {
        if (s.deltaPositions.size() != n || (!s.deltaNormals.empty() && s.deltaNormals.size() != n))
            throw std::invalid_argument("mesh: blend shape '" + s.name +
                                        "' does not match the vertex count");
    }
}

// Checks before storing, so a throw leaves the mesh as it was. The returned index is the shape's
// place in the weights passed to Blend.
int Mesh::AddBlendShape(BlendShape shape) {
    if (shape.deltaPositions.size() != positions.size() ||
        (!shape.deltaNormals.empty() && shape.deltaNormals.size() != positions.size()))
        throw std::invalid_argument("mesh: blend shape '" + shape.name +
                                    "' does not match the vertex count");
    blendShapes.push_back(std::move(shape));
    ++version;
    return static_cast<int>(blendShapes.size()) - 1;
}

void Mesh::Blend(const std::vector<float>& weights, std::vector<Vec3>& outPositions,
                 std::vector<Vec3>& outNormals) const {
    outPositions = positions;
    outNormals = normals;
    const size_t count = std::min(weights.size(), blendShapes.size());
    bool normalsChanged = false;
    for (size_t s = 0; s < count; ++s) {
        // Weights are not clamped: 50 adds half the offset and 150 one and a half times it. Shapes
        // beyond the end of `weights` stay out.
        const float w = weights[s] / 100.0f;
        if (w == 0.0f) continue;
        const BlendShape& shape = blendShapes[s];
        for (size_t v = 0; v < outPositions.size(); ++v)
            outPositions[v] += w * shape.deltaPositions[v];
        if (!shape.deltaNormals.empty()) {
            normalsChanged = true;
            for (size_t v = 0; v < outNormals.size(); ++v)
                outNormals[v] += w * shape.deltaNormals[v];
        }
    }
    if (normalsChanged) {
        // Adding offsets changes a normal's length. One cancelled to zero is left alone, as
        // normalising it would divide by zero.
        for (auto& n : outNormals)
            if (glm::dot(n, n) > 0.0f) n = glm::normalize(n);
    }
}

}  // namespace engine
