#pragma once
// Triangle mesh data shared by renderers: positions, normals, texture coordinates, indices and
// optional blend shapes (per-vertex position and normal offsets mixed in by weight 0-100).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class PrimitiveType { Box, Sphere, Cylinder, Capsule, Plane, Torus, Cone };

class Mesh {
public:
    struct BlendShape {
        std::string name;
        std::vector<Vec3> deltaPositions;  // one per vertex
        std::vector<Vec3> deltaNormals;    // one per vertex, or empty
    };

    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<uint32_t> indices;
    std::vector<BlendShape> blendShapes;

    // The shared unit primitive of a kind (box and plane 1 wide, sphere diameter 1, ...).
    static std::shared_ptr<const Mesh> Primitive(PrimitiveType type);
    static std::shared_ptr<Mesh> Build(PrimitiveType type, int segments = 16);
    // Parses a primitive's name ("box", "sphere", ...); false for anything else.
    static bool ParsePrimitive(const std::string& name, PrimitiveType& out);

    size_t VertexCount() const { return positions.size(); }
    size_t TriangleCount() const { return indices.size() / 3; }
    // Throws std::invalid_argument naming the problem when the arrays do not fit together.
    void Validate() const;
    // Adds a blend shape; its delta arrays must match the vertex count.
    int AddBlendShape(BlendShape shape);
    // Positions and normals with the blend shapes mixed in at `weights` (0-100 each).
    void Blend(const std::vector<float>& weights, std::vector<Vec3>& outPositions,
               std::vector<Vec3>& outNormals) const;
    // Back faces are culled only for meshes known to wind clockwise seen from outside (the
    // primitives); meshes from data are drawn two-sided, whatever their winding.
    bool cullBackFaces = false;
    // Bumped by writers that change the arrays, so uploaded copies are refreshed.
    uint64_t version = 0;
};

}  // namespace engine
