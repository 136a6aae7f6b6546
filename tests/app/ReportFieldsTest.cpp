// The run report as the README documents it: the README's table of report fields is the one
// list of documented fields. The reports of real runs (the playground's scripted run, and the
// ScreensFixture screens scene with the test ad network) must hold every documented field with its
// documented type, and hold no field the table leaves out. A new report field is documented
// by adding its row to that table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ExecutableRun.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Field {
    std::string path;  // "masks[].pieces[].index": [] steps into each element of an array
    // string, whole number, number, boolean, array, object, any, or "array of any" (an array
    // whose elements are documented elsewhere and not checked here)
    std::string type;
    bool optional = false;  // not on every object that may hold it, but in one of the runs
};

const char* const kTableHeading = "### Report fields";

// The rows of the README's report table: | `path` | type[, optional] | meaning |
std::vector<Field> DocumentedFields() {
    std::ifstream in(fs::path(MASKRUN_ASSETS_DIR).parent_path() / "README.md");
    std::vector<Field> fields;
    bool inSection = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("#", 0) == 0) inSection = line == kTableHeading;
        if (!inSection || line.rfind("| `", 0) != 0) continue;
        std::vector<std::string> cells;
        std::stringstream row(line.substr(1));
        for (std::string cell; std::getline(row, cell, '|');) {
            const auto a = cell.find_first_not_of(' ');
            const auto b = cell.find_last_not_of(' ');
            cells.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
        }
        if (cells.size() < 3) continue;
        Field f;
        f.path = cells[0].substr(1, cells[0].size() - 2);  // without the backticks
        f.type = cells[1];
        if (const auto comma = f.type.find(", optional"); comma != std::string::npos) {
            f.optional = true;
            f.type = f.type.substr(0, comma);
        }
        fields.push_back(f);
    }
    return fields;
}

std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> out;
    std::stringstream s(path);
    for (std::string seg; std::getline(s, seg, '.');)
        out.push_back(seg);
    return out;
}

bool IsArrayStep(const std::string& seg) {
    return seg.size() > 2 && seg.compare(seg.size() - 2, 2, "[]") == 0;
}

// Visits every object that may hold the path's last field: `holders` counts them, `values`
// collects the field's values where it is present.
void Collect(const json& node, const std::vector<std::string>& segs, size_t i, int& holders,
             std::vector<json>& values) {
    if (!node.is_object()) return;
    const std::string& seg = segs[i];
    const std::string key = IsArrayStep(seg) ? seg.substr(0, seg.size() - 2) : seg;
    if (i + 1 == segs.size()) {
        ++holders;
        if (node.contains(key)) values.push_back(node[key]);
        return;
    }
    if (!node.contains(key)) return;
    if (IsArrayStep(seg)) {
        for (const json& element : node[key])
            Collect(element, segs, i + 1, holders, values);
    } else {
        Collect(node[key], segs, i + 1, holders, values);
    }
}

const std::set<std::string> kTypes = {"string", "whole number", "number",       "boolean",
                                      "array",  "object",       "array of any", "any"};

bool HasType(const json& v, const std::string& type) {
    if (type == "string") return v.is_string();
    if (type == "whole number") return v.is_number_integer();
    if (type == "number") return v.is_number();
    if (type == "boolean") return v.is_boolean();
    if (type == "array" || type == "array of any") return v.is_array();
    if (type == "object") return v.is_object();
    return type == "any";
}

// Every field path in the report, arrays of objects stepped into with [], below an "any"
// field nothing.
void Paths(const json& node, const std::string& prefix, const std::set<std::string>& opaque,
           std::set<std::string>& out) {
    if (!node.is_object()) return;
    for (const auto& [key, value] : node.items()) {
        const std::string path = prefix.empty() ? key : prefix + "." + key;
        out.insert(path);
        if (opaque.count(path)) continue;
        if (value.is_array()) {
            for (const json& element : value)
                Paths(element, path + "[]", opaque, out);
        } else {
            Paths(value, path, opaque, out);
        }
    }
}

class ReportFieldsTest : public testsupport::ExecutableRun {};

TEST_F(ReportFieldsTest, RealReportsHoldExactlyTheDocumentedFields) {
    const std::vector<Field> fields = DocumentedFields();
    ASSERT_FALSE(fields.empty()) << "README.md has no table under '" << kTableHeading << "'";
    const std::vector<std::string> runs = {
        "--scene Playground --input '" + std::string(MASKRUN_ASSETS_DIR) +
            "/input/playground.input' --trace Runner",
        // The success screen, an interstitial request and a network report, a sound.
        "--scene ScreensFixture --level 3 --keep-running --test-ads --seconds 9"};
    std::vector<json> reports;
    for (const std::string& args : runs) {
        const testsupport::RunResult r = Run(args);
        ASSERT_EQ(r.exitCode, 0) << args << "\n" << r.output;
        ASSERT_TRUE(r.report.is_object()) << args << "\n" << r.output;
        reports.push_back(r.report);
        std::filesystem::remove_all(dir_ / "data");
    }

    std::set<std::string> documented;
    std::set<std::string> opaque;
    for (const Field& f : fields) {
        documented.insert(f.path);
        if (f.type == "any" || f.type == "array of any") opaque.insert(f.path);
        EXPECT_TRUE(kTypes.count(f.type)) << f.path << ": unknown type '" << f.type << "'";
        int holders = 0;
        std::vector<json> values;
        for (const json& report : reports)
            Collect(report, Split(f.path), 0, holders, values);
        // Fields inside arrays that these runs leave empty cannot be checked here.
        if (holders == 0) continue;
        if (f.optional)
            EXPECT_FALSE(values.empty()) << f.path << " appears in none of the reports";
        else
            EXPECT_EQ(static_cast<int>(values.size()), holders)
                << f.path << " is missing from some of the objects that should hold it";
        for (const json& v : values)
            EXPECT_TRUE(HasType(v, f.type)) << f.path << " is " << v.dump() << ", not " << f.type;
    }

    std::set<std::string> present;
    for (const json& report : reports)
        Paths(report, "", opaque, present);
    for (const std::string& path : present)
        EXPECT_TRUE(documented.count(path)) << path << " is in a report but not in the README";
}

}  // namespace
