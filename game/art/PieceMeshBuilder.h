#pragma once
// The meshes of the mask's accessories and of the thrown mouths and noses, each merged from a
// few shaped primitives so that one renderer draws a whole piece (a pair of glasses, a hat
// with its brim). Accessory meshes are laid out in the mask's own space: a piece object sits at
// the mask's origin and its mesh puts the piece where it belongs on the face.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace game {

class PieceMeshBuilder {
public:
    struct Part {
        engine::PrimitiveType type = engine::PrimitiveType::Box;
        engine::Vec3 position{0.0f};
        engine::Vec3 scale{1.0f};  // positive on every axis: the primitives' winding is kept
        engine::Vec3 euler{0.0f};  // degrees
        // Texture coordinate for every vertex of the part (a face-atlas colour); negative keeps
        // the primitive's own.
        engine::Vec2 uv{-1.0f};
    };
    using Entry = std::pair<std::string, std::vector<Part>>;

    // One mesh of all parts, each primitive scaled, turned and moved.
    static std::shared_ptr<engine::Mesh> Merge(const std::vector<Part>& parts);
    // Every piece mesh by name: "Piece<Type><variant>" for the accessories (PieceHat0,
    // PieceGlasses1, ...), "ThrownMouth0-3", "ThrownNose0-4" and the course looks of eyes, lipstick
    // and money ("PieceEyeballs", "LipstickTube", "DollarBill"), and the back of a mask
    // ("MaskShell").
    static const std::vector<Entry>& Catalogue();
};

}  // namespace game
