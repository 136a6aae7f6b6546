#pragma once
// `maskrun render-level N --out FILE.png`: a map of level N seen from straight above, for level
// designers and the README. The course is cut into strips along the run, each drawn by a camera
// far above looking straight down through a narrow angle (nearly parallel rays, so lanes and
// elements keep their true widths), and the strips are laid side by side, the start at the
// bottom left and the finish at the top right.
#include <string>

namespace app {

struct LevelMapOptions {
    std::string assetsDir;
    int level = 1;
    std::string outFile;
    int strips = 4;
    // Pixels across and along a strip; a strip is a quarter of the course long, and across it
    // shows as many metres as the same scale gives (12 m for a course of 360 m).
    int stripWidth = 120;
    int stripHeight = 900;
};

// Returns the exit code: 0 written, 2 bad input, 3 no picture could be drawn.
int RunRenderLevel(const LevelMapOptions& options);

}  // namespace app
