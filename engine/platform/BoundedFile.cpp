/*
 * Both functions return an empty string for success and otherwise a phrase saying what is wrong,
 * and both look at the file's type before anything opens it.
 */
#include "engine/platform/BoundedFile.h"

#include <fstream>
#include <system_error>

namespace engine {

std::string CheckFileToOpen(const std::filesystem::path& file) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    // A missing file can be reported through `ec` too; that one error passes, and the exists test
    // below then leaves the result empty.
    if (ec && ec != std::errc::no_such_file_or_directory)
        return "cannot be checked (" + ec.message() + ")";
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return "is not a regular file";
    return {};
}

std::string ReadBoundedFile(const std::filesystem::path& file, std::uintmax_t maxBytes,
                            std::string& text) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) return "cannot be read";
    if (!std::filesystem::is_regular_file(status)) return "is not a regular file";
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) return "cannot be read";
    const std::string tooLarge = "is larger than " + std::to_string(maxBytes) + " bytes";
    if (size > maxBytes) return tooLarge;
    std::ifstream in(file, std::ios::binary);
    if (!in) return "cannot be read";
    // Read at most one byte past the limit: a file that grows while it is read is refused too.
    text.assign(static_cast<size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    // A file that shrank after its size was taken yields fewer bytes, so the zero padding is cut
    // off.
    text.resize(static_cast<size_t>(in.gcount()));
    if (in.peek() != std::char_traits<char>::eof()) {
        std::string rest(4096, '\0');
        // The last, partial chunk fails the read but leaves gcount above zero, so it is still
        // appended; the next pass gets nothing and ends the loop.
        while (in.read(rest.data(), static_cast<std::streamsize>(rest.size())) || in.gcount() > 0) {
            text.append(rest.data(), static_cast<size_t>(in.gcount()));
            if (text.size() > maxBytes) return tooLarge;
        }
    }
    return {};
}

}  // namespace engine
