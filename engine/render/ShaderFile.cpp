/*
 * Reads a shader's text whole and turns a failed read into a log line and an empty string instead
 * of an exception.
 */
#include "engine/render/ShaderFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

std::string ReadShaderFile(const std::string& path) {
    std::error_code error;
    // Asked separately because some platforms open a folder as a stream; this overload reports
    // through `error` and does not throw.
    const bool isFile = std::filesystem::is_regular_file(path, error);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (isFile && in) text << in.rdbuf();
    if (!isFile || !in || text.str().empty()) {
        Log::Error("renderer: cannot read shader file '" + path + "' (" +
                   (!isFile ? "missing or not a file"
                    : !in   ? "unreadable"
                            : "empty") +
                   "); what it draws is left out");
        return {};
    }
    return text.str();
}

}  // namespace engine
