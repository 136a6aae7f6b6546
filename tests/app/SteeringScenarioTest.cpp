// Steering in a real level through the real executable: a touch screen's finger steers as
// the mouse does, both ways, by the distance dragged.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "tests/support/ExecutableRun.h"

namespace {

class SteeringScenario : public testsupport::ExecutableRun {};

TEST_F(SteeringScenario, EveryFingerDragsTheRunnerRightThenLeftByALane) {
    for (const int finger : {0, 1, 2}) {
        SCOPED_TRACE("finger " + std::to_string(finger));
        const auto script = dir_ / "drags.input";
        {
            std::ofstream out(script);
            const std::string f = " " + std::to_string(finger) + " ";
            // Right by 150 px in a quarter second, held, lifted; then left by 300 px.
            out << "frame 10" << f << "began 270 300\n";
            for (int i = 1; i <= 15; ++i)
                out << "frame " << 10 + i << f << "moved " << 270 + 150 * i / 15 << " 300\n";
            out << "frame 100" << f << "ended 420 300\n";
            out << "frame 130" << f << "began 420 300\n";
            for (int i = 1; i <= 15; ++i)
                out << "frame " << 130 + i << f << "moved " << 420 - 300 * i / 15 << " 300\n";
            out << "frame 220" << f << "ended 120 300\n";
        }
        const testsupport::RunResult r =
            Run("--scene Level1 --input '" + script.string() +
                "' --keep-running --frames 250 --trace Runner --trace-every 1");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        ASSERT_TRUE(r.report.is_object()) << r.output;
        std::map<long, float> x;
        for (const auto& t : r.report["trace"])
            x[t["frame"].get<long>()] = t["position"][0].get<float>();
        ASSERT_TRUE(x.count(10) && x.count(125) && x.count(250));
        // Before the drag the runner stands in the middle; after the right drag it is a lane
        // to the right; after the left drag a lane to the left.
        EXPECT_NEAR(x[10], 0.0f, 0.01f);
        EXPECT_GE(x[125], 1.9f);
        EXPECT_LE(x[250], -1.9f);
        // On the way it only ever moves the way the finger went.
        for (long frame = 11; frame < 125; ++frame)
            EXPECT_GE(x[frame + 1], x[frame] - 1e-4f) << "frame " << frame;
        for (long frame = 131; frame < 250; ++frame)
            EXPECT_LE(x[frame + 1], x[frame] + 1e-4f) << "frame " << frame;
    }
}

}  // namespace
