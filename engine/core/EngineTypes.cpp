/*
 * Defines RegisterEngineTypes with an empty body, so calling it changes nothing.
 */
#include "engine/core/EngineTypes.h"

#include "engine/core/Reflection.h"

namespace engine {

void RegisterEngineTypes() {}

}  // namespace engine
