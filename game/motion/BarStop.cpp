/*
 * Only raises a flag on the shared bar; nothing here lowers it.
 */
#include "game/motion/BarStop.h"

#include "game/ui/CustomBar.h"

namespace game {

void StopTimingBarAtZero() {
    if (CustomBar::Instance) CustomBar::Instance->stopOnZero = true;
}

}  // namespace game
