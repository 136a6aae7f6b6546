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
    int stripWidth = 120;   // pixels across the strip's 12 m (the track is 4 m of it)
    int stripHeight = 900;  // pixels along its length
};

// Returns the exit code: 0 written, 2 bad input, 3 no picture could be drawn.
int RunRenderLevel(const LevelMapOptions& options);

}  // namespace app
