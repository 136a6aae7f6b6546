// Settings every test process runs with, however it is started (ctest, by hand, a debugger):
// no audio device, and rendering on the calling thread. The pictures are the same with or
// without the rasteriser's threads; without them the leak checker's stop-the-world at exit has
// no driver threads to race with (it crashed that way after heavier renders). Processes the
// tests start (the game's executable) inherit them.
#include <cstdlib>

namespace {

const bool kTestEnvironment = [] {
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("LP_NUM_THREADS", "0", 0);
    return true;
}();

}  // namespace
