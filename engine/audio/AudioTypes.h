#pragma once
// Registers the audio layer's component types with the type registry.
namespace engine {

void RegisterAudioTypes();

}  // namespace engine
