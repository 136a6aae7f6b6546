// Stands for a file of the bottom floor (core): it logs through core, which links. With
// PLANT_UPWARD_CALL it also asks for the active runtime, a floor above core; the header is
// there to include, but core's library has nothing to link the call against.
#include "engine/core/Log.h"
#ifdef PLANT_UPWARD_CALL
#include "engine/runtime/Runtime.h"
#endif

void PlantedFloorFile() {
    engine::Log::Info("a file of the bottom floor");
#ifdef PLANT_UPWARD_CALL
    (void)engine::Runtime::ActiveOrNull();
#endif
}
