#pragma once
// Text helpers of the scene layer: strict JSON parsing of asset files, and quoting of file
// content inside one-line error messages.
#include <string>
#include <string_view>

#include "engine/core/Reflection.h"

namespace engine {

// Deeper nesting than any real scene needs; refusing it keeps recursion in parsing, copying and
// field loading bounded on hostile input.
inline constexpr int kMaxJsonDepth = 64;

struct ParsedJson {
    Json value;
    std::string problem;  // empty when parsed; else "malformed JSON at line 3, column 7: ..."
};

// Parses strict JSON (no comments) and also refuses duplicate keys in one object, which the
// parser would otherwise resolve silently by dropping one of the values.
ParsedJson ParseAssetJson(const std::string& text);

// `text` made safe for a one-line message: control characters escaped, invalid UTF-8 replaced,
// long text shortened.
std::string Printable(std::string_view text, size_t maxLength = 120);
// Printable text in single quotes.
std::string Quoted(std::string_view text);

}  // namespace engine
