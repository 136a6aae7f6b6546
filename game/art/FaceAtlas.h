#pragma once
// The face texture of the masks: four rows, one per lipstick colour. Every row holds the same
// skin, eye and nose colours and its own lip colour, so the lipstick material (texture scale
// (1, 0.25)) shows one row and the mask display picks the row with the "_BaseMap" offset.
#include <string>

#include "engine/core/Math.h"
#include "engine/render/ProceduralAssets.h"

namespace game {

class FaceAtlas {
public:
    // Colour columns; a mesh vertex samples the centre of one of them.
    enum class Column { Skin = 0, Lips, EyeWhite, Pupil, Nose, Count };
    // Lipstick colours in the order of their rows from the bottom of the image.
    enum class Lipstick { Red = 0, Brown, Pink, Blue, Count };

    static constexpr const char* kTextureName = "MaskFaceAtlas";
    static constexpr int kCellWidth = 16;
    static constexpr int kCellHeight = 32;
    static constexpr int kColumns = 8;  // spare columns (skin) keep the width a power of two
    static constexpr int kRows = static_cast<int>(Lipstick::Count);

    // The texture scale the lipstick material needs so that one row fills the mesh's v range.
    static engine::Vec2 TextureScale() { return {1.0f, 1.0f / kRows}; }
    // The mesh texture coordinate of a column (v in the middle of the row the scale selects).
    static engine::Vec2 Uv(Column column);
    // The "_BaseMap" offset that shows a lipstick row.
    static engine::Vec2 OffsetOf(Lipstick lipstick);

    static engine::Rgba ColourOf(Column column, Lipstick row);
    static engine::ProceduralAssets::Image Generate();
};

}  // namespace game
