#pragma once
// The small platform services the game asks for: master volume, haptics switch, quality and
// resolution, device facts, and the interface pointer query. Each has a working desktop
// default; later backends (audio, haptics, renderer, canvas) replace them one by one.
#include <memory>

#include "engine/input/PointerOverUi.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/HapticsSwitch.h"
#include "engine/platform/MasterVolume.h"
#include "engine/platform/QualitySettings.h"

namespace engine {

class Platform {
public:
    Platform();
    virtual ~Platform() = default;

    MasterVolume& Volume() { return *volume_; }
    HapticsSwitch& Haptics() { return *haptics_; }
    QualitySettings& Quality() { return *quality_; }
    DeviceInfo& Device() { return *device_; }
    PointerOverUi& Pointer() { return *pointer_; }

    void SetVolume(std::unique_ptr<MasterVolume> v) { volume_ = std::move(v); }
    void SetHaptics(std::unique_ptr<HapticsSwitch> h) { haptics_ = std::move(h); }
    void SetQuality(std::unique_ptr<QualitySettings> q) { quality_ = std::move(q); }
    void SetDevice(std::unique_ptr<DeviceInfo> d) { device_ = std::move(d); }
    void SetPointer(std::unique_ptr<PointerOverUi> p) { pointer_ = std::move(p); }

private:
    std::unique_ptr<MasterVolume> volume_;
    std::unique_ptr<HapticsSwitch> haptics_;
    std::unique_ptr<QualitySettings> quality_;
    std::unique_ptr<DeviceInfo> device_;
    std::unique_ptr<PointerOverUi> pointer_;
};

}  // namespace engine
