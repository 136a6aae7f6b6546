#pragma once
// The soak: one process, one runtime, the level list played again and again by the autoplay
// bot (mostly to win, every fourth level to lose and retry) through the real level flow, for
// as many levels as asked. It samples the process's resident memory, the runtime's live and
// destroyed-but-not-freed objects and the wall time of the frames, and checks that none of
// them grows once every scene of the list has been played once (caches filled): a leak per
// level or a per-frame cost that grows with the time played shows as a failure.
#include <string>

namespace app {

struct SoakOptions {
    std::string assetsDir;
    int levels = 300;
    // Also fail when the frames of the last quarter take more than twice as long as those of
    // the first quarter after the warm-up (wall time: meant for a quiet machine).
    bool strictTime = false;
};

// Prints the figures; returns 0 when everything stayed flat, 1 when something grew, 2 for bad
// assets.
int RunSoak(const SoakOptions& options);

}  // namespace app
