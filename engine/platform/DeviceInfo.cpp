#include "engine/platform/DeviceInfo.h"

#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace engine {

int DeviceInfo::SystemMemoryMB() const {
#ifdef __EMSCRIPTEN__
    // A page's own memory says nothing of the phone's (the program's heap limit is what the
    // system reports inside it): the browser tells the device's memory in gigabytes, rounded,
    // where it tells it at all; unknown reads as plenty.
    return EM_ASM_INT(
        { return navigator.deviceMemory ? Math.round(navigator.deviceMemory * 1024) : 4096; });
#endif
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 4096;
    return static_cast<int>((static_cast<long long>(pages) * pageSize) / (1024 * 1024));
}

std::string DeviceInfo::AppVersion() const {
#ifdef MASKRUN_VERSION
    return MASKRUN_VERSION;
#else
    return "0.0.0";
#endif
}

}  // namespace engine
