#include "engine/audio/AudioTypes.h"

#include "engine/core/Reflection.h"

namespace engine {

void RegisterAudioTypes() {}

}  // namespace engine
