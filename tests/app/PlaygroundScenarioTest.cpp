// Plays the playground course with its shipped touch script through the real executable and
// checks the run from its report: the runner waits for the first touch, its mask is dressed
// with every kind of piece and loses the newest one first at a knock-off, the course masks
// line up in the order they were collected and sway behind the steering, a mask flung ahead is
// collected again and a mask that drops off never comes back. A second pair of runs checks
// the picture: the mask visibly wears what it collected.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/ExecutableRun.h"

namespace {

using nlohmann::json;

const std::string kScript = std::string(MASKRUN_ASSETS_DIR) + "/input/playground.input";

class PlaygroundScenario : public testsupport::ExecutableRun {
protected:
    // Positions of a traced object by frame.
    static std::map<long, std::vector<float>> Trace(const json& report, const std::string& name) {
        std::map<long, std::vector<float>> out;
        for (const auto& t : report["trace"])
            if (t["name"] == name)
                out[t["frame"].get<long>()] = t["position"].get<std::vector<float>>();
        return out;
    }
    static const json* Mask(const json& report, const std::string& object) {
        for (const auto& m : report["masks"])
            if (m["object"] == object) return &m;
        return nullptr;
    }
    static int ValueOf(const std::string& type) {
        if (type == "Eyes" || type == "Mouth" || type == "Nose") return 2;
        if (type == "Eyebrows" || type == "Hair" || type == "Beard" || type == "Ears") return 1;
        return 0;
    }
};

TEST_F(PlaygroundScenario, ScriptedRunDressesKnocksOffAndStacksMasks) {
    const testsupport::RunResult r =
        Run("--scene Playground --input '" + kScript +
            "' --trace 'Runner,Course Mask 1,Course Mask 2' --trace-every 2");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(r.report.is_object()) << r.output;
    const json& rep = r.report;
    EXPECT_EQ(rep["scenes"], json::array({"Playground"}));
    EXPECT_EQ(rep["outcome"], "success");
    EXPECT_EQ(Count(rep, "ChangeMaskColor"), 1);
    // The first bar meets the runner's mask; the second the two masks of the column and then it.
    EXPECT_EQ(Count(rep, "RemoveMaskParts"), 4);
    // The course mask dressed at start wears its dressing and what it met in the column.
    const json* dressed = Mask(rep, "Course Mask 2");
    ASSERT_NE(dressed, nullptr);
    EXPECT_GT((*dressed)["pieces"].size(), 4u);

    const json* runnerMask = Mask(rep, "Runner Mask");
    ASSERT_NE(runnerMask, nullptr);
    const int runnerIndex = (*runnerMask)["selfIndex"];

    // The runner stands still until the first touch, then runs on its own.
    long firstTouch = -1;
    for (const auto& e : rep["events"])
        if (e["name"] == "TouchBegin" && firstTouch < 0) firstTouch = e["frame"];
    ASSERT_GT(firstTouch, 0);
    const auto runner = Trace(rep, "Runner");
    ASSERT_FALSE(runner.empty());
    const float startZ = runner.begin()->second[2];
    for (const auto& [frame, p] : runner) {
        if (frame <= firstTouch) {
            EXPECT_FLOAT_EQ(p[2], startZ) << "moved before the touch, frame " << frame;
        }
    }
    EXPECT_GT(runner.rbegin()->second[2], startZ + 100.0f);

    // Every kind of piece was announced for the runner's mask; replaying the announcements and
    // the knock-offs addressed to it on a last-in-first-out stack gives what it wears at the end.
    std::set<std::string> picked;
    std::vector<std::pair<std::string, int>> stack;
    std::string firstKnockedOff, newestBeforeIt;
    for (const auto& e : rep["events"]) {
        if (e["name"] == "AddCollactableToStack" && e["arg"]["colliderAutoIndex"] == runnerIndex) {
            const std::string type = e["arg"]["collectableType"];
            picked.insert(type);
            const int index = e["arg"]["index"];
            if (type != "Lipstick" && type != "Dollar" && type != "Mask" && index >= 0)
                stack.emplace_back(type, index);
        }
        if (e["name"] == "RemoveMaskParts" && e.value("target", -99) == runnerIndex &&
            !stack.empty()) {
            if (firstKnockedOff.empty()) firstKnockedOff = stack.back().first;
            stack.pop_back();
        }
    }
    for (const char* type :
         {"Eyes", "Mouth", "Nose", "Eyebrows", "Hair", "Beard", "Ears", "Earings", "Glasses", "Hat",
          "Piercing", "Bandana", "Choker", "Lipstick", "Dollar"})
        EXPECT_TRUE(picked.count(type)) << type << " was not picked up";
    EXPECT_EQ(firstKnockedOff, "Choker") << "the newest piece goes first";
    std::vector<std::pair<std::string, int>> worn;
    for (const auto& p : (*runnerMask)["pieces"])
        worn.emplace_back(p["collectableType"], p["index"]);
    EXPECT_EQ(worn, stack);
    // The value counts each counted type once.
    int expectedValue = 0;
    for (const auto& t : (*runnerMask)["ownedPieces"])
        expectedValue += ValueOf(t);
    EXPECT_EQ((*runnerMask)["value"], expectedValue);
    EXPECT_GE(expectedValue, 9);

    // The course masks: collected once each by contact, then knocked out of the column.
    std::vector<std::string> collectedOrder;
    std::map<std::string, long> removedAt;
    long secondPickUp = -1;
    for (const auto& e : rep["events"]) {
        if (e["name"] == "AddCollactableToStack" && e["arg"]["collectableType"] == "Mask") {
            collectedOrder.push_back(e["arg"]["object"]);
            if (collectedOrder.size() == 2) secondPickUp = e["frame"];
        }
        if (e["name"] == "RemoveCollectableFromStack" && !removedAt.count(e["arg"]["object"]))
            removedAt[e["arg"]["object"]] = e["frame"];
    }
    ASSERT_GE(collectedOrder.size(), 2u);
    ASSERT_EQ(collectedOrder[0], "Course Mask 1");
    ASSERT_EQ(collectedOrder[1], "Course Mask 2");
    ASSERT_FALSE(removedAt.empty());
    const long firstRemoval = std::min(removedAt["Course Mask 1"], removedAt["Course Mask 2"]);

    // In pick-up order ahead of the runner, about two units apart; and they sway: while the
    // runner swerves, the farther mask lags sideways behind it.
    const auto first = Trace(rep, "Course Mask 1");
    const auto second = Trace(rep, "Course Mask 2");
    float maxLag = 0.0f, maxSwerve = 0.0f;
    int inLine = 0;
    for (const auto& [frame, p] : runner) {
        if (frame < secondPickUp + 30 || frame >= firstRemoval) continue;
        ASSERT_TRUE(first.count(frame) && second.count(frame));
        const auto& a = first.at(frame);
        const auto& b = second.at(frame);
        EXPECT_NEAR(a[2] - p[2], 2.0f, 0.6f) << "frame " << frame;
        EXPECT_NEAR(b[2] - a[2], 2.0f, 0.6f) << "frame " << frame;
        maxLag = std::max(maxLag, std::fabs(b[0] - p[0]));
        maxSwerve = std::max(maxSwerve, std::fabs(p[0]));
        ++inLine;
    }
    EXPECT_GT(inLine, 20);
    EXPECT_GT(maxSwerve, 0.3f) << "the script swerves with the column in front";
    EXPECT_GT(maxLag, 0.05f) << "the column follows the steering rigidly";

    // A mask flung ahead (dropSet false) is collected again; one that drops off never returns
    // and falls away.
    int hops = 0, drops = 0;
    for (const auto& e : rep["events"]) {
        if (e["name"] != "RemoveCollectableFromStack") continue;
        const std::string mask = e["arg"]["object"];
        const long at = e["frame"];
        bool collectedAgain = false;
        for (const auto& later : rep["events"])
            if (later["frame"] > at && later["name"] == "AddCollactableToStack" &&
                later["arg"]["object"] == mask)
                collectedAgain = true;
        if (e["arg"]["dropSet"]) {
            ++drops;
            EXPECT_FALSE(collectedAgain) << mask << " came back after dropping off";
            const json* m = Mask(rep, mask);
            ASSERT_NE(m, nullptr);
            EXPECT_LT((*m)["position"][1].get<float>(), -5.0f) << mask << " did not fall";
        } else {
            ++hops;
            EXPECT_TRUE(collectedAgain) << mask << " was not collected again after its hop";
        }
    }
    EXPECT_EQ(hops, 2);
    EXPECT_EQ(drops, 2);
    EXPECT_EQ(rep["column"], json::array());
}

// Counts pixels of `region` (x0, y0, x1, y1 from the top left) that satisfy `pred`.
template <class Pred>
int CountPixels(const std::string& file, int x0, int y0, int x1, int y1, Pred pred) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(file.c_str(), &w, &h, &n, 3);
    if (!px) return -1;
    int count = 0;
    for (int y = y0; y < std::min(y1, h); ++y)
        for (int x = x0; x < std::min(x1, w); ++x) {
            const unsigned char* p = px + (y * w + x) * 3;
            count += pred(p[0], p[1], p[2]);
        }
    stbi_image_free(px);
    return count;
}

TEST_F(PlaygroundScenario, ScreenshotShowsTheMaskWearingWhatItCollected) {
    // Before the first touch the mask is plain; after the accessories it wears them. The camera
    // follows the runner, so the mask is at the same place in both pictures.
    const std::string plain = (dir_ / "plain.png").string();
    const std::string dressed = (dir_ / "dressed.png").string();
    ASSERT_EQ(
        Run("--scene Playground --input '" + kScript + "' --frames 8 --screenshot '" + plain + "'")
            .exitCode,
        0);
    ASSERT_EQ(Run("--scene Playground --input '" + kScript + "' --frames 440 --screenshot '" +
                  dressed + "'")
                  .exitCode,
              0);
    // The hat sits above the face: black there only once it was collected.
    auto black = [](int r, int g, int b) { return r < 60 && g < 60 && b < 60; };
    // The follow camera looks down on the runner from behind and above, low on the screen, so
    // the column and the course ahead stay in view.
    const int hatRegion = 70 * 40;
    EXPECT_LT(CountPixels(plain, 235, 700, 305, 740, black), hatRegion / 50);
    EXPECT_GT(CountPixels(dressed, 235, 700, 305, 740, black), hatRegion / 3);
    // The face itself, seen from above: eyes, glasses, beard and the rest darken much of it,
    // where the plain mask is light skin.
    const int faceRegion = 40 * 45;  // inside the face, clear of the track around it
    EXPECT_LT(CountPixels(plain, 250, 735, 290, 780, black), faceRegion / 20);
    EXPECT_GT(CountPixels(dressed, 250, 735, 290, 780, black), faceRegion / 5);
}

TEST_F(PlaygroundScenario, ColumnMasksShowAheadOfTheRunnersMask) {
    // Once both course masks are in the column they run just ahead of the runner; the follow
    // camera looks down on them, so the column mask's yellow hair shows above the runner's
    // mask instead of hiding behind it.
    const std::string column = (dir_ / "column.png").string();
    ASSERT_EQ(Run("--scene Playground --input '" + kScript + "' --frames 880 --screenshot '" +
                  column + "'")
                  .exitCode,
              0);
    auto yellow = [](int r, int g, int b) { return r > 200 && g > 170 && b < 90; };
    const int n = CountPixels(column, 200, 460, 340, 600, yellow);
    if (n < 0) GTEST_SKIP() << "no screenshot (no offscreen GL ES 3 context)";
    EXPECT_GT(n, 600);
}

}  // namespace
