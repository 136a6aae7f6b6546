/*
 * Paints the masks' face texture and supplies the coordinates that pick a colour from it. Generate
 * fills a grid of flat cells with ColourOf, a column for each feature and a row for each lipstick.
 * Uv gives a mesh vertex its column, and OffsetOf gives the shift that brings a lipstick's row
 * into view, so the two must agree with the layout Generate paints.
 */
#include "game/art/FaceAtlas.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

engine::Rgba LipColour(FaceAtlas::Lipstick row) {
    switch (row) {
        case FaceAtlas::Lipstick::Red:
            return {0.86f, 0.07f, 0.10f, 1.0f};
        case FaceAtlas::Lipstick::Brown:
            return {0.42f, 0.23f, 0.10f, 1.0f};
        case FaceAtlas::Lipstick::Pink:
            return {1.00f, 0.45f, 0.72f, 1.0f};
        case FaceAtlas::Lipstick::Blue:
            return {0.12f, 0.30f, 0.92f, 1.0f};
        case FaceAtlas::Lipstick::Count:
            break;
    }
    return {1, 1, 1, 1};
}

// Rounds to the nearest byte, so 0.07 becomes 18 rather than 17. The clamp keeps values outside 0
// to 1 from wrapping around.
unsigned char Byte(float v) {
    return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

engine::Vec2 FaceAtlas::Uv(Column column) {
    // The half puts the sample in the middle of the cell, away from the neighbouring colours:
    // Lips, column 1, gives 1.5 / 8 = 0.1875.
    const float u = (static_cast<float>(column) + 0.5f) / static_cast<float>(kColumns);
    return {u, 0.5f};
}

engine::Vec2 FaceAtlas::OffsetOf(Lipstick lipstick) {
    // The mesh's v of 0.5 lands at 0.5 / kRows + offset, which wraps into the row: red sits at
    // the bottom with offset 0 and each quarter further down shows the row above it.
    switch (lipstick) {
        case Lipstick::Red:
            return {0.0f, 0.0f};
        // Scaled by 0.25, v = 0.5 becomes 0.125. Adding -0.25 gives -0.125, which wraps to 0.875,
        // inside row 3, where Blue is painted. In the same way Pink reaches 0.625 in row 2 and
        // Brown 0.375 in row 1. This needs a texture that repeats.
        case Lipstick::Blue:
            return {0.0f, -0.25f};
        case Lipstick::Pink:
            return {0.0f, -0.5f};
        case Lipstick::Brown:
            return {0.0f, -0.75f};
        case Lipstick::Count:
            break;
    }
    return {0.0f, 0.0f};
}

engine::Rgba FaceAtlas::ColourOf(Column column, Lipstick row) {
    switch (column) {
        case Column::Skin:
            return {0.97f, 0.84f, 0.70f, 1.0f};
        case Column::Lips:
            return LipColour(row);
        case Column::EyeWhite:
            return {0.98f, 0.98f, 0.98f, 1.0f};
        case Column::Pupil:
            return {0.07f, 0.07f, 0.11f, 1.0f};
        case Column::Nose:
            return {0.93f, 0.66f, 0.55f, 1.0f};
        case Column::Count:
            break;
    }
    return {0.97f, 0.84f, 0.70f, 1.0f};  // spare columns read as skin
}

engine::ProceduralAssets::Image FaceAtlas::Generate() {
    engine::ProceduralAssets::Image image;
    image.width = kColumns * kCellWidth;
    image.height = kRows * kCellHeight;
    image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y) {
        const auto row = static_cast<Lipstick>(y / kCellHeight);
        for (int x = 0; x < image.width; ++x) {
            // Columns 5 to 7 have no colour of their own; ColourOf leaves its switch for them and
            // returns skin. Pixel (100, 70) is column 6, row 2, so it is skin in the Pink row.
            const auto column = static_cast<Column>(std::min(x / kCellWidth, kColumns - 1));
            const engine::Rgba c = ColourOf(column, row);
            const size_t i = (static_cast<size_t>(y) * image.width + x) * 4;
            image.rgba[i] = Byte(c.r);
            image.rgba[i + 1] = Byte(c.g);
            image.rgba[i + 2] = Byte(c.b);
            image.rgba[i + 3] = 255;
        }
    }
    return image;
}

}  // namespace game
