#pragma once
// Reading a whole file that comes from outside the build (a file named on the command line, a
// server's answer saved in the data directory). Only a regular file of at most a given size is
// read: a device would never end, a FIFO would block, and a directory has no text at all.
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

// Fills `text` and returns an empty string, or returns what is wrong: "cannot be read",
// "is not a regular file" or "is larger than N bytes".
// What stops the game from opening `file` (to read or to write) as a file of its own: empty when
// it is a regular file or does not exist, else "is not a regular file" (a FIFO would block the
// open for ever, a device never ends) or "cannot be checked (reason)".
std::string CheckFileToOpen(const std::filesystem::path& file);

std::string ReadBoundedFile(const std::filesystem::path& file, std::uintmax_t maxBytes,
                            std::string& text);

}  // namespace engine
