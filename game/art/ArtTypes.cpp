/*
 * Registers the game's procedural meshes and textures by name, handing over functions that build
 * them rather than finished data. Face meshes, piece meshes and the face atlas come from their own
 * builders; only the bill's image is painted here.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/render/ProceduralAssets.h"
#include "game/art/ArtTypes.h"
#include "game/art/FaceAtlas.h"
#include "game/art/FaceMeshBuilder.h"
#include "game/art/PieceMeshBuilder.h"

namespace game {

namespace {

// The dollar bill's face: green paper, a darker border and a pale medallion in the middle.
engine::ProceduralAssets::Image BillTexture() {
    engine::ProceduralAssets::Image image;
    image.width = 64;
    image.height = 32;
    image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const bool border = x < 3 || y < 3 || x >= image.width - 3 || y >= image.height - 3;
            // The centre (31.5, 15.5) lies midway between pixels, and the radius is 10. On row 15,
            // x = 41 gives 0.9025 + 0.0025, inside; x = 42 gives 1.05 squared, outside.
            const float dx = (static_cast<float>(x) - 31.5f) / 10.0f;
            const float dy = (static_cast<float>(y) - 15.5f) / 10.0f;
            const bool medallion = dx * dx + dy * dy < 1.0f;
            unsigned char r = 70, g = 160, b = 80;
            if (border) r = 30, g = 95, b = 45;
            if (medallion) r = 190, g = 230, b = 190;
            // Rows are stored one after another, four bytes a pixel: x = 1, y = 1 starts at (64 +
            // 1) * 4 = 260.
            const size_t i = (static_cast<size_t>(y) * image.width + x) * 4;
            image.rgba[i] = r;
            image.rgba[i + 1] = g;
            image.rgba[i + 2] = b;
            image.rgba[i + 3] = 255;
        }
    }
    return image;
}

}  // namespace

void RegisterArtTypes() {
    using Stage = FaceMeshBuilder::Stage;
    // The stage is captured by value because the loop variable ends with each pass.
    for (const Stage stage : {Stage::Plain, Stage::Eyes, Stage::Lips, Stage::Nose})
        engine::ProceduralAssets::RegisterMesh(FaceMeshBuilder::MeshName(stage),
                                               [stage] { return FaceMeshBuilder::Build(stage); });
    for (const auto& [name, parts] : PieceMeshBuilder::Catalogue()) {
        // The pointer refers to the catalogue's own entry, so the parts aren't copied.
        const auto* list = &parts;  // the catalogue lives for the whole process
        engine::ProceduralAssets::RegisterMesh(name,
                                               [list] { return PieceMeshBuilder::Merge(*list); });
    }
    engine::ProceduralAssets::RegisterTexture(FaceAtlas::kTextureName, &FaceAtlas::Generate);
    engine::ProceduralAssets::RegisterTexture("DollarBillTexture", &BillTexture);
}

}  // namespace game
