// Settings every test process runs with, however it is started (ctest, by hand, a debugger):
// the shipped assets folder, no audio device, rendering on the calling thread, and no shader
// disk cache (a test run writes nothing into the user's cache and the driver starts no writer
// thread). The pictures are the same either way; with fewer driver threads the leak checker's
// stop-the-world at exit has less to race with. Processes the tests start (the game's
// executable) inherit the environment.
#include <cstdlib>

#include "engine/render/SceneRenderer.h"

namespace {

const bool kTestEnvironment = [] {
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    // The renderer reads its shaders from the assets folder, wherever the test runs from.
    engine::SceneRenderer::SetAssetRoot(MASKRUN_ASSETS_DIR);
    return true;
}();

}  // namespace
