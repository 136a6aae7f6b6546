// Settings every test process runs with, however it is started (ctest, by hand, a debugger):
// no audio device, rendering on the calling thread, and no shader disk cache. The pictures are
// the same with or without the rasteriser's threads and the cache; without them the leak
// checker's stop-the-world at exit has no driver threads to race with (its tracer crashed that
// way after heavier renders: the cache writes compiled shaders from a thread of its own while
// the process exits). Processes the tests start (the game's executable) inherit them.
#include <cstdlib>

namespace {

const bool kTestEnvironment = [] {
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    return true;
}();

}  // namespace
