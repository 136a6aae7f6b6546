#include "game/art/PieceMeshBuilder.h"

#include <stdexcept>

#include "game/art/FaceAtlas.h"

namespace game {

namespace {

using engine::PrimitiveType;
using engine::Vec3;
using Part = PieceMeshBuilder::Part;

constexpr PrimitiveType kBox = PrimitiveType::Box;
constexpr PrimitiveType kSphere = PrimitiveType::Sphere;
constexpr PrimitiveType kCylinder = PrimitiveType::Cylinder;
constexpr PrimitiveType kCone = PrimitiveType::Cone;
constexpr PrimitiveType kTorus = PrimitiveType::Torus;

// A part on each side of the face, mirrored in x (the turn about y and z mirrored too).
std::vector<Part> Pair(PrimitiveType type, Vec3 position, Vec3 scale, Vec3 euler = {}) {
    Part right{type, position, scale, euler};
    Part left{type, {-position.x, position.y, position.z}, scale, {euler.x, -euler.y, -euler.z}};
    return {left, right};
}

std::vector<Part> Join(std::vector<Part> a, const std::vector<Part>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<PieceMeshBuilder::Entry> MakeCatalogue() {
    std::vector<PieceMeshBuilder::Entry> c;
    // Eye make-up shown with the eyes: lashes, eye shadow, and long lashes for the big eyes.
    c.push_back({"PieceEyes0",
                 Join(Pair(kBox, {0.2f, 0.21f, -0.3f}, {0.035f, 0.08f, 0.03f}),
                      Join(Pair(kBox, {0.26f, 0.2f, -0.29f}, {0.035f, 0.08f, 0.03f}, {0, 0, -30}),
                           Pair(kBox, {0.14f, 0.2f, -0.3f}, {0.035f, 0.08f, 0.03f}, {0, 0, 30})))});
    c.push_back({"PieceEyes1", Pair(kSphere, {0.2f, 0.19f, -0.27f}, {0.2f, 0.06f, 0.05f})});
    c.push_back({"PieceEyes2",
                 Join(Pair(kBox, {0.2f, 0.26f, -0.3f}, {0.04f, 0.12f, 0.03f}),
                      Join(Pair(kBox, {0.29f, 0.24f, -0.29f}, {0.04f, 0.12f, 0.03f}, {0, 0, -35}),
                           Pair(kBox, {0.11f, 0.24f, -0.3f}, {0.04f, 0.12f, 0.03f}, {0, 0, 35})))});
    // Eyebrows: straight bars, then cross ones (inner ends low).
    c.push_back({"PieceEyebrows0", Pair(kBox, {0.2f, 0.27f, -0.27f}, {0.19f, 0.065f, 0.05f})});
    c.push_back(
        {"PieceEyebrows1", Pair(kBox, {0.19f, 0.28f, -0.27f}, {0.2f, 0.07f, 0.05f}, {0, 0, 22})});
    // Hair: a cap with a fringe, then a spiky crop.
    c.push_back({"PieceHair0",
                 {{kSphere, {0, 0.5f, 0.08f}, {1.1f, 0.45f, 0.7f}},
                  {kBox, {0, 0.4f, -0.25f}, {0.6f, 0.1f, 0.06f}, {-20, 0, 0}}}});
    c.push_back({"PieceHair1",
                 {{kSphere, {0, 0.52f, 0.1f}, {1.0f, 0.35f, 0.6f}},
                  {kCone, {-0.25f, 0.72f, 0.05f}, {0.18f, 0.3f, 0.18f}, {0, 0, 20}},
                  {kCone, {0, 0.8f, 0.05f}, {0.18f, 0.34f, 0.18f}},
                  {kCone, {0.25f, 0.72f, 0.05f}, {0.18f, 0.3f, 0.18f}, {0, 0, -20}}}});
    // Beards: a full one under the mouth, then a moustache.
    c.push_back({"PieceBeard0", {{kSphere, {0, -0.6f, -0.12f}, {0.8f, 0.42f, 0.45f}}}});
    c.push_back(
        {"PieceBeard1", Pair(kSphere, {0.09f, -0.19f, -0.3f}, {0.2f, 0.09f, 0.08f}, {0, 0, -15})});
    // Ears: round, then pointed.
    c.push_back({"PieceEars0", Pair(kSphere, {0.53f, 0.05f, 0.02f}, {0.1f, 0.24f, 0.16f})});
    c.push_back(
        {"PieceEars1", Pair(kCone, {0.53f, 0.18f, 0.02f}, {0.12f, 0.35f, 0.1f}, {0, 0, -25})});
    // Earrings: hoops, then drops.
    c.push_back(
        {"PieceEarings0", Pair(kTorus, {0.57f, -0.17f, 0}, {0.2f, 0.22f, 0.2f}, {0, 0, 90})});
    c.push_back({"PieceEarings1", Join(Pair(kSphere, {0.57f, -0.2f, 0}, {0.12f, 0.12f, 0.12f}),
                                       Pair(kCylinder, {0.57f, -0.1f, 0}, {0.03f, 0.12f, 0.03f}))});
    // Glasses: round frames, then shades.
    c.push_back({"PieceGlasses0",
                 Join(Join(Pair(kTorus, {0.2f, 0.12f, -0.33f}, {0.26f, 0.2f, 0.26f}, {90, 0, 0}),
                           Pair(kBox, {0.42f, 0.14f, -0.17f}, {0.035f, 0.035f, 0.3f})),
                      {{kBox, {0, 0.14f, -0.33f}, {0.12f, 0.04f, 0.035f}}})});
    c.push_back({"PieceGlasses1", Join(Pair(kBox, {0.2f, 0.12f, -0.34f}, {0.24f, 0.13f, 0.02f}),
                                       {{kBox, {0, 0.17f, -0.34f}, {0.64f, 0.045f, 0.035f}}})});
    // Hats: a top hat, then a party cone.
    c.push_back({"PieceHat0",
                 {{kCylinder, {0, 0.95f, 0.05f}, {0.6f, 0.5f, 0.6f}},
                  {kCylinder, {0, 0.7f, 0.05f}, {1.0f, 0.04f, 1.0f}}}});
    c.push_back({"PieceHat1",
                 {{kCone, {0, 0.98f, 0.05f}, {0.5f, 0.62f, 0.5f}},
                  {kSphere, {0, 1.3f, 0.05f}, {0.1f, 0.1f, 0.1f}}}});
    // Piercings: a nose ring, then studs over the right brow.
    c.push_back(
        {"PiecePiercing0", {{kTorus, {0.04f, -0.14f, -0.37f}, {0.12f, 0.14f, 0.12f}, {90, 0, 0}}}});
    c.push_back({"PiecePiercing1",
                 {{kSphere, {0.31f, 0.31f, -0.2f}, {0.07f, 0.07f, 0.07f}},
                  {kSphere, {0.37f, 0.24f, -0.19f}, {0.07f, 0.07f, 0.07f}}}});
    // Bandanas: a headband, then one knotted at the side.
    c.push_back({"PieceBandana0", {{kTorus, {0, 0.36f, 0}, {1.02f, 0.3f, 0.62f}}}});
    c.push_back({"PieceBandana1",
                 {{kTorus, {0, 0.36f, 0}, {1.02f, 0.3f, 0.62f}},
                  {kBox, {0.48f, 0.26f, 0.15f}, {0.05f, 0.22f, 0.08f}, {0, 0, -30}},
                  {kBox, {0.53f, 0.24f, 0.22f}, {0.05f, 0.2f, 0.08f}, {0, 0, -45}}}});
    // Chokers: a band, then a band with a pendant.
    c.push_back({"PieceChoker0", {{kTorus, {0, -0.72f, 0.05f}, {0.72f, 0.3f, 0.52f}}}});
    c.push_back({"PieceChoker1",
                 {{kTorus, {0, -0.72f, 0.05f}, {0.72f, 0.3f, 0.52f}},
                  {kSphere, {0, -0.82f, -0.22f}, {0.08f, 0.08f, 0.08f}}}});

    // The course's eyes (coloured from the face atlas), lipstick and the rest below.
    const engine::Vec2 white = FaceAtlas::Uv(FaceAtlas::Column::EyeWhite);
    const engine::Vec2 pupil = FaceAtlas::Uv(FaceAtlas::Column::Pupil);
    c.push_back({"PieceEyeballs",
                 {{kSphere, {-0.13f, 0, 0}, {0.22f, 0.22f, 0.22f}, {}, white},
                  {kSphere, {0.13f, 0, 0}, {0.22f, 0.22f, 0.22f}, {}, white},
                  {kSphere, {-0.13f, 0, -0.09f}, {0.1f, 0.1f, 0.06f}, {}, pupil},
                  {kSphere, {0.13f, 0, -0.09f}, {0.1f, 0.1f, 0.06f}, {}, pupil}}});
    c.push_back({"LipstickTube",
                 {{kCylinder, {0, 0, 0}, {0.16f, 0.3f, 0.16f}},
                  {kCylinder, {0, 0.17f, 0}, {0.12f, 0.06f, 0.12f}},
                  {kCone, {0, 0.28f, 0}, {0.11f, 0.16f, 0.11f}, {0, 0, 15}}}});
    // Thrown mouths (variants 0-3) and noses (0-4): loose features centred on their object.
    c.push_back({"ThrownMouth0",
                 {{kSphere, {0, 0.03f, 0}, {0.3f, 0.065f, 0.07f}},
                  {kSphere, {0, -0.03f, 0}, {0.28f, 0.075f, 0.07f}}}});
    c.push_back(
        {"ThrownMouth1", Join(Pair(kSphere, {0.1f, 0.02f, 0}, {0.22f, 0.07f, 0.07f}, {0, 0, 18}),
                              {{kSphere, {0, -0.04f, 0}, {0.3f, 0.07f, 0.07f}}})});
    c.push_back({"ThrownMouth2", {{kTorus, {0, 0, 0}, {0.26f, 0.26f, 0.26f}, {90, 0, 0}}}});
    c.push_back({"ThrownMouth3",
                 {{kSphere, {0, 0.045f, 0}, {0.26f, 0.11f, 0.1f}},
                  {kSphere, {0, -0.05f, 0}, {0.24f, 0.12f, 0.1f}}}});
    c.push_back({"ThrownNose0", {{kCone, {0, 0, 0}, {0.11f, 0.15f, 0.11f}, {-90, 0, 0}}}});
    c.push_back({"ThrownNose1", {{kCone, {0, 0, 0}, {0.08f, 0.3f, 0.08f}, {-90, 0, 0}}}});
    c.push_back({"ThrownNose2", {{kSphere, {0, 0, 0}, {0.22f, 0.16f, 0.14f}}}});
    c.push_back({"ThrownNose3", {{kCone, {0, 0, 0}, {0.11f, 0.16f, 0.11f}, {-60, 0, 0}}}});
    c.push_back({"ThrownNose4", {{kCone, {0, 0, 0}, {0.12f, 0.26f, 0.12f}, {-120, 0, 0}}}});

    // The back of a mask, whose rim frames the face in the body colour, and the dollar bill.
    c.push_back({"MaskShell",
                 {{kSphere, {0, 0, 0.04f}, {1.12f, 1.36f, 0.3f}},
                  {kCylinder, {0, 0, 0.02f}, {1.14f, 0.04f, 1.38f}, {90, 0, 0}}}});
    c.push_back({"DollarBill", {{kBox, {0, 0, 0}, {0.9f, 0.02f, 0.45f}}}});
    // Thrown features take their colours from the face atlas, like the face they came off.
    for (auto& [name, parts] : c) {
        const bool mouth = name.rfind("ThrownMouth", 0) == 0;
        const bool nose = name.rfind("ThrownNose", 0) == 0;
        if (!mouth && !nose) continue;
        for (Part& p : parts)
            p.uv = FaceAtlas::Uv(mouth ? FaceAtlas::Column::Lips : FaceAtlas::Column::Nose);
    }
    return c;
}

}  // namespace

std::shared_ptr<engine::Mesh> PieceMeshBuilder::Merge(const std::vector<Part>& parts) {
    auto out = std::make_shared<engine::Mesh>();
    out->cullBackFaces = true;
    for (const Part& part : parts) {
        if (part.scale.x <= 0 || part.scale.y <= 0 || part.scale.z <= 0)
            throw std::invalid_argument("piece part with a scale that is not positive");
        const auto src = engine::Mesh::Build(part.type, 12);
        const engine::Quat q = engine::QuatFromEuler(part.euler);
        const auto base = static_cast<uint32_t>(out->positions.size());
        for (size_t i = 0; i < src->positions.size(); ++i) {
            out->positions.push_back(part.position + q * (src->positions[i] * part.scale));
            out->normals.push_back(glm::normalize(q * (src->normals[i] / part.scale)));
            const bool ownUv = part.uv.x >= 0 && part.uv.y >= 0;
            out->uvs.push_back(ownUv ? part.uv
                                     : (i < src->uvs.size() ? src->uvs[i] : engine::Vec2(0.5f)));
        }
        for (uint32_t index : src->indices)
            out->indices.push_back(base + index);
    }
    return out;
}

const std::vector<PieceMeshBuilder::Entry>& PieceMeshBuilder::Catalogue() {
    static const std::vector<Entry> catalogue = MakeCatalogue();
    return catalogue;
}

}  // namespace game
