#pragma once
// The renderer's shader sources are text files in the assets folder's `shaders` folder, so the
// desktop game and the browser page (which packs the assets folder into its data file) read
// the same ones.
#include <string>

namespace engine {

// The whole text of the shader file at `path`; empty, with an error naming the file in the
// log, when it is missing, unreadable or empty (the programs made from it are then not linked
// and what they would draw is left out, instead of the game stopping).
std::string ReadShaderFile(const std::string& path);

}  // namespace engine
