/*
 * Checks two text helpers for asset files through tables of cases: ParseAssetJson, which must name
 * the place of a repeated key, and Printable, which makes text fit for a message. Keys generates
 * objects with many members so that repeats are tried in large objects as well as small ones.
 */
#include "engine/scene/AssetText.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

// An object of `count` keys k0, k1, ... with the values 0, 1, ..., without the braces.
std::string Keys(int count, const std::string& prefix = "k") {
    std::string out;
    // Keys(2) gives "k0": 0, "k1": 1, with the comma written before each member but the first, so
    // callers can append more members after it.
    for (int i = 0; i < count; ++i)
        out += (i ? ", \"" : "\"") + prefix + std::to_string(i) + "\": " + std::to_string(i);
    return out;
}

TEST(AssetJson, RepeatedKeysAreFoundInSmallAndLargeObjectsAndOnlyWithinOneObject) {
    const std::string many = Keys(40);
    struct Case {
        const char* what;
        std::string text;
        std::string problem;  // empty: parses
    };
    // Columns count from 1 and point at the opening quote of the second key. With n characters in
    // many, the brace is column 1, the members end at n + 1, and a comma and a space put the quote
    // at n + 4. In the nested case the 9 is the length of the text that opens "in".
    const Case cases[] = {
        {"a repeat among few keys", R"({"a": 1, "b": 2, "a": 3})",
         "malformed JSON at line 1, column 18: duplicate key 'a'"},
        {"a repeat after many keys", "{" + many + ", \"k3\": 9}",
         "malformed JSON at line 1, column " + std::to_string(many.size() + 4) +
             ": duplicate key 'k3'"},
        {"the last of many keys repeated", "{" + many + ", \"k39\": 9}",
         "malformed JSON at line 1, column " + std::to_string(many.size() + 4) +
             ": duplicate key 'k39'"},
        {"many distinct keys", "{" + many + "}", ""},
        {"the same key in sibling objects", R"([{"a": 1}, {"a": 2}, {"a": 3}])", ""},
        {"the same key in a nested object", R"({"a": {"a": 1, "b": {"a": 2}}, "b": 3})", ""},
        {"a nested object's key used after it closes", R"({"x": {"k": 1}, "k": 2})", ""},
        {"a repeat after a nested object closes", R"({"k": {"j": 1}, "j": 2, "k": 3})",
         "malformed JSON at line 1, column 25: duplicate key 'k'"},
        {"a repeat inside many keys nested in many keys",
         "{" + Keys(20, "o") + ", \"in\": {" + many + ", \"k0\": 1}}",
         "malformed JSON at line 1, column " +
             std::to_string(1 + Keys(20, "o").size() + 9 + many.size() + 3) +
             ": duplicate key 'k0'"},
        {"many keys nested in many keys, all distinct",
         "{" + Keys(20, "o") + ", \"in\": {" + many + "}, \"o20\": {" + many + "}}", ""},
        {"the first of two repeats", R"({"a": 1, "b": 2, "b": 3, "a": 4})",
         "malformed JSON at line 1, column 18: duplicate key 'b'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ParsedJson parsed = ParseAssetJson(c.text);
        EXPECT_EQ(parsed.problem, c.problem);
        if (c.problem.empty()) {
            EXPECT_FALSE(parsed.value.is_null());
        }
    }
}

TEST(AssetText, PrintableKeepsPlainTextAndEscapesTheRest) {
    const std::string long130(130, 'x');
    struct Case {
        std::string text;
        size_t limit;
        std::string shown;
    };
    // The limit counts characters of the input, not of the output: "ab\ncd" cut at 3 keeps the
    // newline, which then takes two characters. Text exactly as long as the limit gets no dots.
    // Well-formed UTF-8 passes unchanged, while a byte that can't belong to it becomes a question
    // mark.
    const Case cases[] = {
        {"scenes/Level1.scene", 120, "scenes/Level1.scene"},
        {"", 120, ""},
        {long130, 120, std::string(120, 'x') + "..."},
        {std::string(120, 'y'), 120, std::string(120, 'y')},
        {"abc", 3, "abc"},
        {"abcd", 3, "abc..."},
        {"tab\there", 120, "tab\\there"},
        {"line\nnext\x01", 120, "line\\nnext\\x01"},
        {"del\x7f", 120, "del\\x7f"},
        {"caf\xc3\xa9 ok", 120, "caf\xc3\xa9 ok"},
        {"bad\xff", 120, "bad?"},
        {"ab\ncd", 3, "ab\\n..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Printable(c.text, c.limit), c.shown);
    }
    EXPECT_EQ(Quoted("id"), "'id'");
}

}  // namespace
}  // namespace engine
