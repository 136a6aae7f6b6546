#pragma once
// Registers the render layer's component types with the type registry.
namespace engine {

void RegisterRenderTypes();

}  // namespace engine
