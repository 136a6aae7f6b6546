#include "game/course/OrvEventTrigger.h"

namespace game {

int OrvEventTrigger::TriggerAutoIndex = 0;

}  // namespace game
