#pragma once
// Registers the runtime's own component types with the type registry.
namespace engine {

void RegisterEngineTypes();

}  // namespace engine
