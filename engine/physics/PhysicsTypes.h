#pragma once
// Registers the physics layer's component types with the type registry.
namespace engine {

void RegisterPhysicsTypes();

}  // namespace engine
