/*
 * Turns a mistyped name into a helpful message. CloseMatch compares lower-case copies by edit
 * distance and returns the nearest name in its own spelling, or nothing when even that is too far
 * off. UnknownSceneMessage adds this suggestion to a list of the scenes, with numbered runs
 * folded.
 */
#include "engine/core/CloseMatch.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Edit distance: letters inserted, removed or changed.
size_t Distance(const std::string& a, const std::string& b) {
    // One row of the edit table is enough: before each overwrite, up holds the value from the row
    // above, which becomes the diagonal of the next column. "cat" against "cart" gives 1.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = up;
        }
    }
    return row[b.size()];
}

}  // namespace

std::string CloseMatch(const std::string& wanted, const std::vector<std::string>& names) {
    const std::string lowWanted = Lower(wanted);
    std::string best;
    size_t bestDistance = std::string::npos;
    for (const auto& name : names) {
        const std::string low = Lower(name);
        const size_t d = low == lowWanted ? 0 : Distance(low, lowWanted);
        // Strictly less, so the earlier name wins a tie. The limit below is 2 edits up to 8
        // letters, then a third of the length: 4 for 12 letters.
        if (d < bestDistance) {
            bestDistance = d;
            best = name;
        }
    }
    // A suggestion only when it is a likely typing slip, not any name at all.
    if (!best.empty() && bestDistance <= std::max<size_t>(2, wanted.size() / 3)) return best;
    return {};
}

std::string UnknownSceneMessage(const std::string& wanted, const std::vector<std::string>& scenes) {
    std::string message = "no scene '" + wanted + "' in the build";
    if (const std::string best = CloseMatch(wanted, scenes); !best.empty())
        message += "; did you mean '" + best + "'?";
    else
        message += ".";
    // A numbered run folds ("Level1 to Level30"), so thirty levels stay one line.
    std::string names, runStem, runFirst, runLast;
    long runNumber = -1;
    int runLength = 0;
    auto flush = [&] {
        if (runLength == 0) return;
        const std::string part = runLength >= 3   ? runFirst + " to " + runLast
                                 : runLength == 2 ? runFirst + ", " + runLast
                                                  : runFirst;
        names += (names.empty() ? "" : ", ") + part;
        runLength = 0;
    };
    for (const auto& name : scenes) {
        // For "Level12" digits is 5, giving the stem "Level" and number 12. An all-digit name
        // gives npos + 1, which is 0, and counts as unnumbered. At most 8 digits are parsed, so
        // stol cannot overflow.
        const size_t digits = name.find_last_not_of("0123456789") + 1;
        const bool numbered = digits > 0 && digits < name.size() && name.size() - digits < 9;
        const long number = numbered ? std::stol(name.substr(digits)) : -1;
        // Only neighbours in the given order join a run: Level1, Level10, Level2 stay three
        // separate names.
        if (numbered && runLength > 0 && name.substr(0, digits) == runStem &&
            number == runNumber + 1) {
            runLast = name;
            runNumber = number;
            ++runLength;
            continue;
        }
        flush();
        runStem = numbered ? name.substr(0, digits) : std::string();
        runFirst = runLast = name;
        runNumber = number;
        runLength = 1;
    }
    // The loop writes a run out only when the next one begins, so the last is still pending here.
    flush();
    return message + " The build's scenes: " + (names.empty() ? "none" : names) + ".";
}

}  // namespace engine
