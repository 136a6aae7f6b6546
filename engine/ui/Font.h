#pragma once
// A font baked once into a single-channel glyph atlas (Latin-1), and the layout of a string
// into textured quads. The interface font is DejaVu Sans (MASKRUN_FONT_FILE).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Font {
public:
    struct Quad {
        Vec2 min, max;      // y up, in the units of the layout's size
        Vec2 uvMin, uvMax;  // atlas texture coordinates (v down)
    };
    static constexpr int kAtlasSize = 1024;
    static constexpr float kBakeSize = 64.0f;

    // The interface font, loaded on first use; null (logged once) when the file is missing.
    static std::shared_ptr<const Font> Default();
    // Starts baking the interface font on a thread of its own (where the platform has threads),
    // so that a launch does it while the window and the scene are still being made; Default()
    // then takes the result, waiting for it if it is not done. Once per process; later calls,
    // and calls after the font was baked, do nothing.
    static void PrepareDefault();
    // Loads a TrueType file; throws std::runtime_error naming the file when it cannot.
    static std::shared_ptr<Font> Load(const std::string& path);

    const std::vector<unsigned char>& Atlas() const { return atlas_; }
    // Quads of `text` at `size` units per em line, aligned inside `rect`.
    std::vector<Quad> Layout(const std::string& text, float size, const UiRect& rect,
                             TextAlign align, TextVerticalAlign vertical) const;
    // Width of one line of text at `size`.
    float LineWidth(const std::string& line, float size) const;

private:
    struct Glyph {
        float x0, y0, x1, y1;  // atlas pixels
        float xoff, yoff, advance;
    };
    static std::vector<int> Decode(const std::string& utf8);
    const Glyph* Find(int codepoint) const;

    std::vector<unsigned char> atlas_;
    std::vector<Glyph> glyphs_;  // codepoints 32..255
    float ascent_ = 0.0f;        // at the bake size
    float descent_ = 0.0f;
    float lineGap_ = 0.0f;
};

}  // namespace engine
