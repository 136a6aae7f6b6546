#pragma once
// Writes RGBA pixels (rows from the top) to a PNG file.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Screenshot {
public:
    // Throws std::runtime_error naming the file when it cannot be written.
    static void WritePng(const std::string& path, int width, int height,
                         const std::vector<uint8_t>& rgba);
};

}  // namespace engine
