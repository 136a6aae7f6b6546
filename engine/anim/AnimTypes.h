#pragma once
// Registers the anim layer's component types with the type registry.
namespace engine {

void RegisterAnimTypes();

}  // namespace engine
