#pragma once
// Registers the interface layer's component types with the type registry, and installs the
// layer's canvas drawing with the renderer (CanvasPass).
namespace engine {

void RegisterUiTypes();

}  // namespace engine
