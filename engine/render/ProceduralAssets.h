#pragma once
// Meshes and textures made by code rather than read from files, found by name. The game
// registers its art generators once at start-up (like its types); a renderer naming such a mesh
// or a material naming such a texture gets it as it would get a primitive or a PNG. Each asset
// is generated on first use and then shared, read-only, by every user in the process.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {

class ProceduralAssets {
public:
    struct Image {
        int width = 0;
        int height = 0;
        std::vector<unsigned char> rgba;  // width * height * 4 bytes, rows from the bottom
    };
    using MeshFactory = std::function<std::shared_ptr<Mesh>()>;
    using ImageFactory = std::function<Image()>;

    ProceduralAssets() = delete;

    // A later registration of the same name replaces the earlier one (and its cached asset).
    static void RegisterMesh(const std::string& name, MeshFactory factory);
    static void RegisterTexture(const std::string& name, ImageFactory factory);
    // Null when no generator has that name. A generator that throws or makes an invalid mesh
    // is reported once and reads as missing.
    static std::shared_ptr<const Mesh> FindMesh(const std::string& name);
    static std::shared_ptr<const Image> FindTexture(const std::string& name);
    static bool HasMesh(const std::string& name);
    static bool HasTexture(const std::string& name);

    // A white square image of `size` pixels whose alpha depends on the squared distance from
    // the centre (0 there, 1 at the middle of each edge): discs, dots and soft spots.
    static Image RadialImage(int size, const std::function<float(float d2)>& alpha);
};

}  // namespace engine
