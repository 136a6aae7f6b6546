#pragma once
// The contrast rule of `maskrun validate`: what a player must tell apart stands out from the
// level's own colours. From a loaded level it takes the track's material, the sky and the
// light, and measures luminance ratios (the larger relative luminance plus 0.05 over the
// smaller plus 0.05):
// - each head-up panel (a panel of a screen canvas shown at the start: the level and coin
//   pills, the progress bar, the money panel), drawn over the lit track and over the sky's
//   horizon colour (the camera looks down: no more of the sky shows), against that backdrop:
//   at least kPanelRatio;
// - each mask face, face piece and hazard, lit as the level lights it, against the lit track:
//   at least kObjectRatio for the part of it that stands out most (a piece's outline counts).
// Colours are the materials' and images' own colours (a texture's pattern or shape is left out);
// the light is the level's sun, ambient light and the sun's angle on the track and on a face turned
// to the camera. Each problem names the file, the object, its material and the ratio.
#include <string>
#include <vector>

namespace engine {
class Runtime;
}

namespace app {

constexpr float kPanelRatio = 1.6f;
constexpr float kObjectRatio = 1.8f;

// The problems of the level loaded into `rt` from `file`; none for a scene without a track.
std::vector<std::string> CheckContrast(engine::Runtime& rt, const std::string& file);

// WCAG-style ratio of two colours given in display (sRGB) values, 1 or more.
float ContrastRatio(float luminanceA, float luminanceB);
// Relative luminance of a display colour (components 0-1, clamped).
float RelativeLuminance(float r, float g, float b);

}  // namespace app
