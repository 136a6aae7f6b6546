/*
 * Fills each slot with a default service, so the reference getters work before a backend is
 * installed.
 */
#include "engine/platform/Platform.h"

namespace engine {

Platform::Platform()
    : volume_(std::make_unique<MasterVolume>()),
      haptics_(std::make_unique<HapticsSwitch>()),
      quality_(std::make_unique<QualitySettings>()),
      device_(std::make_unique<DeviceInfo>()),
      pointer_(std::make_unique<PointerOverUi>()) {}

}  // namespace engine
