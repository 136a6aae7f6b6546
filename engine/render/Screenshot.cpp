#include "engine/render/Screenshot.h"

#include <stdexcept>

// stb is a system include, so its own warnings stay out of ours.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine {

void Screenshot::WritePng(const std::string& path, int width, int height,
                          const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        throw std::runtime_error("screenshot " + path + ": no picture to write");
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4))
        throw std::runtime_error("cannot write screenshot " + path);
}

}  // namespace engine
