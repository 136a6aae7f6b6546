#include "game/art/FaceAtlas.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Vec2;
using game::FaceAtlas;

namespace {

struct Rgb {
    int r, g, b;
};

// What a renderer samples at mesh coordinate `uv` through a texture transform (repeat wrap,
// nearest texel), the way the "_BaseMap" offset and scale are applied: uv * scale + offset.
Rgb Sample(const engine::ProceduralAssets::Image& image, Vec2 uv, Vec2 scale, Vec2 offset) {
    Vec2 t = uv * scale + offset;
    t -= glm::floor(t);
    const int x = std::min(image.width - 1, static_cast<int>(t.x * image.width));
    const int y = std::min(image.height - 1, static_cast<int>(t.y * image.height));  // from bottom
    const size_t i = (static_cast<size_t>(y) * image.width + x) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
}

TEST(FaceAtlas, TheFourOffsetsShowRedBluePinkAndBrownLips) {
    const auto image = FaceAtlas::Generate();
    const Vec2 scale = FaceAtlas::TextureScale();
    EXPECT_EQ(scale, Vec2(1.0f, 0.25f));
    const Vec2 lips = FaceAtlas::Uv(FaceAtlas::Column::Lips);
    const Vec2 skin = FaceAtlas::Uv(FaceAtlas::Column::Skin);
    const Rgb skinAtRest = Sample(image, skin, scale, {0, 0});

    // The offsets the mask display writes for each lipstick colour.
    struct Case {
        const char* name;
        FaceAtlas::Lipstick row;
        Vec2 offset;
        bool (*looks)(Rgb);
    };
    const Case cases[] = {
        {"red",
         FaceAtlas::Lipstick::Red,
         {0, 0},
         [](Rgb c) { return c.r > 180 && c.g < 60 && c.b < 60; }},
        {"blue",
         FaceAtlas::Lipstick::Blue,
         {0, -0.25f},
         [](Rgb c) { return c.b > 180 && c.r < 80 && c.g < 120; }},
        {"pink",
         FaceAtlas::Lipstick::Pink,
         {0, -0.5f},
         [](Rgb c) { return c.r > 220 && c.b > 140 && c.g > 70 && c.g < 170; }},
        {"brown",
         FaceAtlas::Lipstick::Brown,
         {0, -0.75f},
         [](Rgb c) { return c.r > 70 && c.r < 150 && c.g < c.r && c.b < c.g; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rgb lip = Sample(image, lips, scale, c.offset);
        EXPECT_TRUE(c.looks(lip)) << lip.r << " " << lip.g << " " << lip.b;
        // The skin stays the same whatever lipstick is worn.
        const Rgb s = Sample(image, skin, scale, c.offset);
        EXPECT_EQ(s.r, skinAtRest.r);
        EXPECT_EQ(s.g, skinAtRest.g);
        EXPECT_EQ(s.b, skinAtRest.b);
        EXPECT_EQ(FaceAtlas::OffsetOf(c.row), c.offset);
    }
}

TEST(FaceAtlas, EachColourFillsItsCellSoFilteringDoesNotBleed) {
    // A texel's neighbours within a quarter cell of the sampled centre have the same colour, so
    // linear filtering and the first mipmap levels keep the lip colour pure.
    const auto image = FaceAtlas::Generate();
    const Vec2 scale = FaceAtlas::TextureScale();
    for (const auto column : {FaceAtlas::Column::Skin, FaceAtlas::Column::Lips,
                              FaceAtlas::Column::EyeWhite, FaceAtlas::Column::Pupil}) {
        for (const float offset : {0.0f, -0.25f, -0.5f, -0.75f}) {
            const Vec2 uv = FaceAtlas::Uv(column);
            const Rgb centre = Sample(image, uv, scale, {0, offset});
            const float du = 0.25f / FaceAtlas::kColumns;
            const float dv = 0.25f;  // a quarter of the row the scale selects
            for (const Vec2 d : {Vec2(du, 0), Vec2(-du, 0), Vec2(0, dv), Vec2(0, -dv)}) {
                const Rgb n = Sample(image, uv + d, scale, {0, offset});
                EXPECT_EQ(n.r, centre.r);
                EXPECT_EQ(n.g, centre.g);
                EXPECT_EQ(n.b, centre.b);
            }
        }
    }
}

}  // namespace
