#pragma once
// Facts about the device: its memory and the application's version string.
#include <string>

namespace engine {

class DeviceInfo {
public:
    virtual ~DeviceInfo() = default;
    // Physical memory in MB (on the desktop, what the system reports).
    virtual int SystemMemoryMB() const;
    // The version of this build (from the project version).
    virtual std::string AppVersion() const;
};

}  // namespace engine
