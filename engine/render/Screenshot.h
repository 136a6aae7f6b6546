#pragma once
// Writes RGBA pixels (rows from the top) to a picture file whose format the file name's
// extension names: .png, .jpg or .jpeg, .bmp (any letter case).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Screenshot {
public:
    enum class Format { Png, Jpeg, Bmp };

    // The format the path's extension names; none for any other extension (or none).
    static std::optional<Format> FormatOf(const std::string& path);
    // The extensions FormatOf accepts, for messages.
    static const char* KnownExtensions();

    // Throws std::runtime_error naming the file when it cannot be written or its extension
    // names no known format.
    static void Write(const std::string& path, int width, int height,
                      const std::vector<uint8_t>& rgba);
};

}  // namespace engine
