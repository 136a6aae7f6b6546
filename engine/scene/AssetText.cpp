#include "engine/scene/AssetText.h"

#include <algorithm>
#include <array>
#include <memory>
#include <unordered_set>
#include <vector>

namespace engine {

namespace {

std::string Position(const std::string& text, size_t offset) {
    size_t line = 1;
    size_t lineStart = 0;
    const size_t end = std::min(offset, text.size());
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(end - lineStart + 1);
}

// One pass over the raw text that finds nesting beyond the limit and repeated keys. It only
// has to be right for text the JSON parser accepts; on anything else the parser's own error
// is reported.
struct ScanResult {
    size_t tooDeepAt = std::string::npos;
    size_t duplicateAt = std::string::npos;
    std::string duplicateKey;
};

ScanResult Scan(const std::string& text) {
    // The keys of every open object sit on one stack, each object's from `firstKey` on: most
    // objects have a handful of keys, which a look along them finds faster than a set. An
    // object with many keys also keeps them in a set, so hostile files stay linear.
    constexpr size_t kFewKeys = 16;
    struct Level {
        bool isObject;
        bool expectKey;
        size_t firstKey;
        std::unique_ptr<std::unordered_set<std::string_view>> many;
    };
    ScanResult result;
    std::vector<Level> levels;
    std::vector<std::string_view> keys;
    const std::string_view all(text);
    const auto isRepeat = [&](Level& level, std::string_view key) {
        if (level.many) return !level.many->insert(key).second;
        const auto from = keys.begin() + static_cast<std::ptrdiff_t>(level.firstKey);
        if (std::find(from, keys.end(), key) != keys.end()) return true;
        keys.push_back(key);
        if (keys.size() - level.firstKey > kFewKeys) {
            level.many = std::make_unique<std::unordered_set<std::string_view>>(
                keys.begin() + static_cast<std::ptrdiff_t>(level.firstKey), keys.end());
        }
        return false;
    };
    // The characters the scan acts on; everything else (most of a file) is passed over.
    static const std::array<bool, 256> kMarks = [] {
        std::array<bool, 256> marks{};
        for (const char c : std::string_view("\"{}[],"))
            marks[static_cast<unsigned char>(c)] = true;
        return marks;
    }();
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!kMarks[static_cast<unsigned char>(c)]) continue;
        if (c == '"') {
            const size_t start = i + 1;
            size_t j = start;
            while (j < text.size() && text[j] != '"')
                j += text[j] == '\\' ? 2 : 1;
            if (j >= text.size()) break;
            if (!levels.empty() && levels.back().isObject && levels.back().expectKey) {
                levels.back().expectKey = false;
                const std::string_view key = all.substr(start, j - start);
                if (isRepeat(levels.back(), key) && result.duplicateAt == std::string::npos) {
                    result.duplicateAt = i;
                    result.duplicateKey = std::string(key);
                }
            }
            i = j;
        } else if (c == '{' || c == '[') {
            if (static_cast<int>(levels.size()) >= kMaxJsonDepth) {
                result.tooDeepAt = i;
                return result;
            }
            levels.push_back(Level{c == '{', c == '{', keys.size(), nullptr});
        } else if (c == '}' || c == ']') {
            if (!levels.empty()) {
                keys.resize(levels.back().firstKey);
                levels.pop_back();
            }
        } else if (c == ',') {
            if (!levels.empty() && levels.back().isObject) levels.back().expectKey = true;
        }
    }
    return result;
}

// The parser's message without its "[json.exception...] parse error at " preamble.
std::string ParserReason(const std::string& what) {
    const std::string marker = "parse error at ";
    if (size_t at = what.find(marker); at != std::string::npos)
        return what.substr(at + marker.size());
    if (size_t at = what.find("] "); at != std::string::npos) return what.substr(at + 2);
    return what;
}

}  // namespace

ParsedJson ParseAssetJson(const std::string& text) {
    ParsedJson out;
    const ScanResult scan = Scan(text);
    if (scan.tooDeepAt != std::string::npos) {
        out.problem = "malformed JSON at " + Position(text, scan.tooDeepAt) +
                      ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return out;
    }
    // The parser takes a NUL byte for the end of the text, so a valid prefix followed by a NUL
    // and anything at all would be read as the whole file. JSON has no place for a raw NUL
    // (inside a string it must be written \u0000).
    if (const size_t nul = text.find('\0'); nul != std::string::npos) {
        out.problem = "malformed JSON at " + Position(text, nul) + ": a NUL byte";
        return out;
    }
    try {
        out.value = Json::parse(text);
    } catch (const Json::parse_error& e) {
        out.problem = "malformed JSON at " + Printable(ParserReason(e.what()), 200);
        return out;
    } catch (const Json::out_of_range& e) {
        // A number too large for a double; the parser gives no position, the text does.
        std::string reason = ParserReason(e.what());
        std::string where;
        const size_t q1 = reason.find('\'');
        const size_t q2 = q1 == std::string::npos ? q1 : reason.find('\'', q1 + 1);
        if (q2 != std::string::npos) {
            if (size_t at = text.find(reason.substr(q1 + 1, q2 - q1 - 1));
                at != std::string::npos) {
                where = " at " + Position(text, at);
            }
        }
        out.problem = "malformed JSON" + where + ": " + Printable(reason, 200);
        return out;
    } catch (const std::exception& e) {
        out.problem = "malformed JSON: " + Printable(e.what(), 200);
        return out;
    }
    if (scan.duplicateAt != std::string::npos) {
        out.value = Json();
        out.problem = "malformed JSON at " + Position(text, scan.duplicateAt) + ": duplicate key " +
                      Quoted(scan.duplicateKey);
    }
    return out;
}

std::string Printable(std::string_view text, size_t maxLength) {
    // Most text (ids, names, paths) is plain printable ASCII: that part is taken whole.
    size_t plain = 0;
    const size_t limit = std::min(text.size(), maxLength);
    while (plain < limit) {
        const auto c = static_cast<unsigned char>(text[plain]);
        if (c < 0x20 || c >= 0x7f) break;
        ++plain;
    }
    std::string out(text.substr(0, plain));
    if (plain == text.size()) return out;
    size_t i = plain;
    while (i < text.size()) {
        if (out.size() >= maxLength) {
            out += "...";
            break;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) {
            static const char* hex = "0123456789abcdef";
            if (c == '\n') {
                out += "\\n";
            } else if (c == '\t') {
                out += "\\t";
            } else {
                out += "\\x";
                out += hex[c >> 4];
                out += hex[c & 15];
            }
            ++i;
            continue;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // Keep well-formed UTF-8 sequences whole, replace anything else.
        const size_t length = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 ? 2 : 0;
        bool valid = length > 0 && c < 0xf5 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            valid = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
        }
        if (valid) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out += '?';
            ++i;
        }
    }
    return out;
}

std::string Quoted(std::string_view text) {
    return "'" + Printable(text) + "'";
}

}  // namespace engine
