/*
 * Reads physical memory through sysconf and takes the version from a build-time macro.
 */
#include "engine/platform/DeviceInfo.h"

#include <unistd.h>

namespace engine {

int DeviceInfo::SystemMemoryMB() const {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 4096;
    // Widened before multiplying: 2097152 pages of 4096 bytes give 8192.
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
