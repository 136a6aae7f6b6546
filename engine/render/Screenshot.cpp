#include "engine/render/Screenshot.h"

#include <cctype>
#include <filesystem>
#include <stdexcept>

#include "engine/platform/BoundedFile.h"

// stb is a system include, so its own warnings stay out of ours.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine {

namespace {
constexpr int kJpegQuality = 92;

// The picture without its alpha channel: JPEG has none, and a screenshot's is meaningless.
std::vector<uint8_t> Rgb(const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> rgb;
    rgb.reserve(rgba.size() / 4 * 3);
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        rgb.push_back(rgba[i]);
        rgb.push_back(rgba[i + 1]);
        rgb.push_back(rgba[i + 2]);
    }
    return rgb;
}
}  // namespace

std::optional<Screenshot::Format> Screenshot::FormatOf(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    // std::tolower is undefined for negative values other than EOF, and bytes from 0x80 up are
    // negative where char is signed, hence the cast.
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".png") return Format::Png;
    if (ext == ".jpg" || ext == ".jpeg") return Format::Jpeg;
    if (ext == ".bmp") return Format::Bmp;
    return std::nullopt;
}

const char* Screenshot::KnownExtensions() {
    return ".png, .jpg (or .jpeg) or .bmp";
}

void Screenshot::Write(const std::string& path, int width, int height,
                       const std::vector<uint8_t>& rgba) {
    const std::optional<Format> format = FormatOf(path);
    if (!format) {
        throw std::runtime_error("screenshot " + path + ": the name must end in " +
                                 KnownExtensions());
    }
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        throw std::runtime_error("screenshot " + path + ": no picture to write");
    // Opening a FIFO for writing blocks until someone reads it; a device is no picture file.
    if (const std::string why = CheckFileToOpen(path); !why.empty())
        throw std::runtime_error("screenshot " + path + " " + why);
    int ok = 0;
    switch (*format) {
        case Format::Png:
            ok = stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4);
            break;
        case Format::Jpeg:
            ok = stbi_write_jpg(path.c_str(), width, height, 3, Rgb(rgba).data(), kJpegQuality);
            break;
        case Format::Bmp:
            ok = stbi_write_bmp(path.c_str(), width, height, 3, Rgb(rgba).data());
            break;
    }
    if (!ok) throw std::runtime_error("cannot write screenshot " + path);
}

}  // namespace engine
