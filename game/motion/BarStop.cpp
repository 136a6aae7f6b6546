#include "game/motion/BarStop.h"

#include "engine/core/Log.h"

namespace game {

void StopTimingBarAtZero() {
    engine::Log::Warning("waypoint: no timing bar to stop");
}

}  // namespace game
