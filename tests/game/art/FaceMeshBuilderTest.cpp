#include "game/art/FaceMeshBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/art/FaceAtlas.h"

using engine::Mesh;
using engine::Vec2;
using engine::Vec3;
using game::FaceAtlas;
using game::FaceMeshBuilder;
using Stage = FaceMeshBuilder::Stage;

namespace {

constexpr Stage kStages[] = {Stage::Plain, Stage::Eyes, Stage::Lips, Stage::Nose};

// Positions with one shape at full weight.
std::vector<Vec3> Shaped(const Mesh& mesh, int shape) {
    std::vector<float> weights(mesh.blendShapes.size(), 0.0f);
    weights[static_cast<size_t>(shape)] = 100.0f;
    std::vector<Vec3> positions, normals;
    mesh.Blend(weights, positions, normals);
    return positions;
}

bool UsesColumn(const Mesh& mesh, FaceAtlas::Column column) {
    const Vec2 uv = FaceAtlas::Uv(column);
    return std::any_of(mesh.uvs.begin(), mesh.uvs.end(),
                       [&](const Vec2& v) { return glm::distance(v, uv) < 1e-6f; });
}

struct Box {
    Vec3 min{1e9f}, max{-1e9f};
};

// Bounds of the vertices that sample one atlas column (all vertices when `column` is null).
Box BoundsOf(const Mesh& mesh, const std::vector<Vec3>& positions,
             const FaceAtlas::Column* column = nullptr) {
    Box b;
    for (size_t i = 0; i < positions.size(); ++i) {
        if (column && glm::distance(mesh.uvs[i], FaceAtlas::Uv(*column)) > 1e-6f) continue;
        b.min = glm::min(b.min, positions[i]);
        b.max = glm::max(b.max, positions[i]);
    }
    return b;
}

TEST(FaceMeshBuilder, EveryStageIsValidAndEveryShapeMovesIt) {
    for (const Stage stage : kStages) {
        SCOPED_TRACE(FaceMeshBuilder::MeshName(stage));
        const auto mesh = FaceMeshBuilder::Build(stage);
        EXPECT_NO_THROW(mesh->Validate());
        ASSERT_EQ(mesh->blendShapes.size(), static_cast<size_t>(FaceMeshBuilder::kShapeCount));
        std::set<std::string> names;
        for (int s = 0; s < FaceMeshBuilder::kShapeCount; ++s) {
            const auto& shape = mesh->blendShapes[static_cast<size_t>(s)];
            names.insert(shape.name);
            float largest = 0.0f;
            for (const Vec3& d : shape.deltaPositions)
                largest = std::max(largest, glm::length(d));
            // A centimetre on a face about a metre wide: enough to be seen at play distance.
            EXPECT_GT(largest, 0.01f) << "shape " << s << " (" << shape.name << ") is flat";
        }
        EXPECT_EQ(names.size(), mesh->blendShapes.size()) << "shape names repeat";
        for (const Vec3& n : mesh->normals)
            ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f);
    }
}

TEST(FaceMeshBuilder, StagesShowTheirFeaturesOnly) {
    using Column = FaceAtlas::Column;
    struct Case {
        Stage stage;
        bool eyes, lips, nose;
    };
    const Case cases[] = {{Stage::Plain, false, false, false},
                          {Stage::Eyes, true, false, false},
                          {Stage::Lips, true, true, false},
                          {Stage::Nose, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(FaceMeshBuilder::MeshName(c.stage));
        const auto mesh = FaceMeshBuilder::Build(c.stage);
        EXPECT_TRUE(UsesColumn(*mesh, Column::Skin));
        EXPECT_EQ(UsesColumn(*mesh, Column::EyeWhite), c.eyes);
        EXPECT_EQ(UsesColumn(*mesh, Column::Pupil), c.eyes);
        EXPECT_EQ(UsesColumn(*mesh, Column::Lips), c.lips);
        EXPECT_EQ(UsesColumn(*mesh, Column::Nose), c.nose);
    }
}

TEST(FaceMeshBuilder, ShapesChangeTheFaceTheWayTheirNamesSay) {
    using Column = FaceAtlas::Column;
    const auto mesh = FaceMeshBuilder::Build(Stage::Nose);
    const auto rest = mesh->positions;
    const Box face = BoundsOf(*mesh, rest);

    // Melt: the face sags below its chin and spreads.
    const Box melted = BoundsOf(*mesh, Shaped(*mesh, 21));
    EXPECT_LT(melted.min.y, face.min.y - 0.2f);
    EXPECT_GT(melted.max.x - melted.min.x, face.max.x - face.min.x);

    // Winces squeeze one side of the outline each: 10 the left (x < 0), 11 the right.
    const Box left = BoundsOf(*mesh, Shaped(*mesh, 10));
    const Box right = BoundsOf(*mesh, Shaped(*mesh, 11));
    EXPECT_GT(left.min.x, face.min.x + 0.05f);
    EXPECT_NEAR(left.max.x, face.max.x, 0.02f);
    EXPECT_LT(right.max.x, face.max.x - 0.05f);
    EXPECT_NEAR(right.min.x, face.min.x, 0.02f);

    // Mouth removed: the lips shrink to (almost) a point.
    const Column lips = Column::Lips;
    const Box mouth = BoundsOf(*mesh, rest, &lips);
    const Box gone = BoundsOf(*mesh, Shaped(*mesh, 12), &lips);
    EXPECT_GT(mouth.max.x - mouth.min.x, 0.2f);
    EXPECT_LT(gone.max.x - gone.min.x, 0.01f);

    // Mouth variants: 1 (shape 0) widens the lips, 2 (shape 4) opens them.
    const Box wide = BoundsOf(*mesh, Shaped(*mesh, 0), &lips);
    const Box open = BoundsOf(*mesh, Shaped(*mesh, 4), &lips);
    EXPECT_GT(wide.max.x - wide.min.x, mouth.max.x - mouth.min.x + 0.05f);
    EXPECT_GT(open.max.y - open.min.y, mouth.max.y - mouth.min.y + 0.05f);

    // Eye variant 2 (shape 2) makes the eyes bigger; the first look (shape 1) half closes them.
    const Column white = Column::EyeWhite;
    const Box eyes = BoundsOf(*mesh, rest, &white);
    const Box big = BoundsOf(*mesh, Shaped(*mesh, 2), &white);
    const Box sleepy = BoundsOf(*mesh, Shaped(*mesh, 1), &white);
    EXPECT_GT(big.max.y - big.min.y, eyes.max.y - eyes.min.y + 0.02f);
    EXPECT_LT(sleepy.max.y - sleepy.min.y, eyes.max.y - eyes.min.y - 0.02f);

    // Nose variant 1 (shape 6) is longer: it stands out further toward the viewer (-z).
    const Column noseColumn = Column::Nose;
    const Box nose = BoundsOf(*mesh, rest, &noseColumn);
    const Box longNose = BoundsOf(*mesh, Shaped(*mesh, 6), &noseColumn);
    EXPECT_LT(longNose.min.z, nose.min.z - 0.03f);
}

TEST(FaceMeshBuilder, TheFaceLooksTowardTheCameraBehindTheRunner) {
    // The camera follows from -z: the face stands out that way and its skin is lit from there.
    const auto mesh = FaceMeshBuilder::Build(Stage::Nose);
    const Box b = BoundsOf(*mesh, mesh->positions);
    EXPECT_LT(b.min.z, -0.2f);
    EXPECT_LE(b.max.z, 0.05f);
    const Vec2 skin = FaceAtlas::Uv(FaceAtlas::Column::Skin);
    size_t front = 0, facing = 0;
    for (size_t i = 0; i < mesh->positions.size(); ++i) {
        if (glm::distance(mesh->uvs[i], skin) > 1e-6f || mesh->positions[i].z > -0.1f) continue;
        ++front;
        if (mesh->normals[i].z < 0) ++facing;
    }
    ASSERT_GT(front, 100u);
    EXPECT_EQ(facing, front);
}

}  // namespace
