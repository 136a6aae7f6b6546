/*
 * Checks how three colon-separated strings from the remote config become the angles, the follow
 * offset and the lens values of a virtual camera. The first half feeds strings straight to
 * ParseValues and compares the status and numbers. The second half builds a follow camera, fills
 * the static OrvRemoteConfig fields and lets the component read them, first when it starts and
 * again on a ConfigFetched event. A field must therefore be set before the step or event that
 * should pick it up. The fixture calls ResetAll on both sides of each test because static values
 * outlive it.
 */
#include "game/course/VirtualCameraRemoteConfigure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/render/VirtualCamera.h"
#include "framework/Events.h"
#include "framework/RunState.h"
#include "game/flow/OrvRemoteConfig.h"
#include "tests/support/TestWorld.h"

using engine::Vec3;
using game::OrvRemoteConfig;
using game::VirtualCameraRemoteConfigure;
using Status = VirtualCameraRemoteConfigure::Parsed::Status;

namespace {

struct ParseCase {
    // Becomes the last part of the generated test name, so it must be unique in the list and hold
    // only letters and digits.
    const char* name;
    std::optional<std::string> text;
    Status status;
    Vec3 values;
};

class CameraStrings : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CameraStrings, ParseAsTheRemoteFormatSays) {
    const ParseCase& c = GetParam();
    const auto parsed = VirtualCameraRemoteConfigure::ParseValues(c.text);
    EXPECT_EQ(parsed.status, c.status);
    // Rows that expect another status leave their values as {}, and what the parser returns beside
    // such a status is not checked.
    if (c.status == Status::Ok) {
        EXPECT_FLOAT_EQ(parsed.values.x, c.values.x);
        EXPECT_FLOAT_EQ(parsed.values.y, c.values.y);
        EXPECT_FLOAT_EQ(parsed.values.z, c.values.z);
    }
}

// A part that is no number reads as 0 and the string still counts, while an infinity, a NaN or a
// number too large for a float spoils the whole string. 1e300 would fit a double, so that row pins
// the float limit. In the currency row "(4)" gives -4, "2-" gives -2, and the sign before 1.5e2 is
// skipped, giving 150. Its literal is split after \xA4 because a hex escape swallows each hex
// digit that follows, and the 1 would become part of it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraStrings,
    ::testing::Values(
        ParseCase{"Plain", "30:0:0", Status::Ok, {30, 0, 0}},
        ParseCase{"CommaDecimalsAndBlanks", "  12,5 : -3 : 0 ", Status::Ok, {12.5f, -3, 0}},
        ParseCase{"CommaDecimalEverywhere", "30:12,5:0", Status::Ok, {30, 12.5f, 0}},
        ParseCase{"NonNumberReadsZero", "a:1:2", Status::Ok, {0, 1, 2}},
        ParseCase{"EmptyMiddlePartReadsZero", "1::2", Status::Ok, {1, 0, 2}},
        ParseCase{"SignsParenthesesExponentCurrency",
                  "(4):2-:\xC2\xA4"
                  "1.5e2",
                  Status::Ok,
                  {-4, -2, 150}},
        ParseCase{"LeadingPlusAndBareDecimals", "+.5:5.:-0.25", Status::Ok, {0.5f, 5, -0.25f}},
        ParseCase{"TinyExponentIsZero", "1e-999:1:1", Status::Ok, {0, 1, 1}},
        ParseCase{"TwoParts", "1:2", Status::Malformed, {}},
        ParseCase{"FourParts", "1:2:3:4", Status::Malformed, {}},
        ParseCase{"NoColon", "5", Status::Malformed, {}},
        ParseCase{"Infinity", "Infinity:0:0", Status::Malformed, {}},
        ParseCase{"NotANumber", "0:NaN:0", Status::Malformed, {}},
        ParseCase{"Overflow", "0:0:1e999", Status::Malformed, {}},
        ParseCase{"BeyondFloatRange", "0:0:1e300", Status::Malformed, {}},
        ParseCase{"TooLong", "1:2:" + std::string(300, '3'), Status::Malformed, {}},
        ParseCase{"Absent", std::nullopt, Status::Absent, {}},
        ParseCase{"EmptyAsStored", "", Status::Absent, {}},
        ParseCase{"Blank", "   ", Status::Absent, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A follow camera with known settings and the component on it.
class RemoteCamera : public ::testing::Test {
protected:
    // The component is not added here, so that a test can set the config fields before Start. The
    // pitch, field of view, distance and screen height differ from every number the tests send for
    // them, so a kept setting cannot be mistaken for an applied one.
    RemoteCamera() {
        OrvGameBase::RunState::ResetAll();
        camObject = world.Create("Follow Camera");
        camObject->SetEuler({18, 0, 0});
        cam = camObject->AddComponent<engine::VirtualCamera>();
        cam->fieldOfView = 55;
        cam->cameraDistance = 9;
        cam->screenY = 0.55f;
        cam->trackedObjectOffset = {0, 1.6f, 0};
    }
    ~RemoteCamera() override { OrvGameBase::RunState::ResetAll(); }
    // The step gives the new component its first run, in which the strings set so far are applied.
    void Start() {
        camObject->AddComponent<VirtualCameraRemoteConfigure>();
        world.Step();
    }
    // The numbers repeat those of the constructor, so change both together.
    void ExpectSceneSettings() {
        EXPECT_NEAR(camObject->Euler().x, 18, 1e-3);
        EXPECT_EQ(cam->fieldOfView, 55);
        EXPECT_EQ(cam->cameraDistance, 9);
        EXPECT_FLOAT_EQ(cam->screenY, 0.55f);
        EXPECT_EQ(cam->trackedObjectOffset, Vec3(0, 1.6f, 0));
    }

    testsupport::TestWorld world;
    engine::SceneObject* camObject = nullptr;
    engine::VirtualCamera* cam = nullptr;
};

// The third string holds field of view, distance and screen height in that order, so "40:12:0.7"
// gives 40, 12 and 0.7.
TEST_F(RemoteCamera, AppliesTheStringsAtStartAndAgainWhenValuesArrive) {
    OrvRemoteConfig::UseCustomVirtualCam = true;
    OrvRemoteConfig::VirtualCamAngles = "30:0:0";
    OrvRemoteConfig::VirtualCamOffset = " 12,5 : -3 : 0 ";
    OrvRemoteConfig::VirtualCamOtherValues = "40:12:0.7";
    Start();
    EXPECT_NEAR(camObject->Euler().x, 30, 1e-3);
    EXPECT_NEAR(camObject->Euler().y, 0, 1e-3);
    EXPECT_EQ(cam->trackedObjectOffset, Vec3(12.5f, -3, 0));
    EXPECT_EQ(cam->fieldOfView, 40);
    EXPECT_EQ(cam->cameraDistance, 12);
    EXPECT_FLOAT_EQ(cam->screenY, 0.7f);

    OrvRemoteConfig::VirtualCamAngles = "10:20:0";
    OrvGameBase::Events::InvokeEvent(OrvGameBase::EventName::ConfigFetched, engine::Arg());
    EXPECT_NEAR(camObject->Euler().x, 10, 1e-3);
    EXPECT_NEAR(camObject->Euler().y, 20, 1e-3);
    // Nothing clears the log in this test, so neither the first read nor the second may have
    // written a message.
    EXPECT_TRUE(world.Log().Lines().empty());
}

TEST_F(RemoteCamera, MalformedStringLogsItsMessageAndKeepsOnlyItsOwnValues) {
    OrvRemoteConfig::UseCustomVirtualCam = true;
    OrvRemoteConfig::VirtualCamAngles = "1:2:3:4";
    OrvRemoteConfig::VirtualCamOffset = "-Infinity:0:0";
    OrvRemoteConfig::VirtualCamOtherValues = "1:2";
    Start();
    ExpectSceneSettings();
    EXPECT_TRUE(world.Log().Contains("Virtual Cam Angles string error!"));
    EXPECT_TRUE(world.Log().Contains("Virtual Cam Offset string error!"));
    EXPECT_TRUE(world.Log().Contains("Virtual Cam Other Values string error!"));

    // One good string among bad ones is still taken.
    world.Log().Clear();
    OrvRemoteConfig::VirtualCamOtherValues = "50:8:0.5";
    OrvGameBase::Events::InvokeEvent(OrvGameBase::EventName::ConfigFetched, engine::Arg());
    EXPECT_EQ(cam->fieldOfView, 50);
    EXPECT_EQ(cam->trackedObjectOffset, Vec3(0, 1.6f, 0));
    // The log was cleared before the event, so this looks only at the second read, where the third
    // string is well formed.
    EXPECT_FALSE(world.Log().Contains("Other Values"));

    // A field of view the camera cannot draw with is held inside 1..179 degrees.
    for (const auto& [text, fov] : {std::pair{"0:8:0.5", 1.0f}, std::pair{"-30:8:0.5", 1.0f},
                                    std::pair{"400:8:0.5", 179.0f}}) {
        // A field of view out of range is clamped and still applied, whereas a distance or screen
        // height out of range gets its string refused.
        OrvRemoteConfig::VirtualCamOtherValues = text;
        OrvGameBase::Events::InvokeEvent(OrvGameBase::EventName::ConfigFetched, engine::Arg());
        EXPECT_EQ(cam->fieldOfView, fov) << text;
    }
}

// Each value fits a float, but beyond the range of the same scene field it would take the
// camera and the runner it frames out of the finite numbers: the string is refused, named.
TEST_F(RemoteCamera, ValuesOutsideTheSceneFieldsRangesAreRefused) {
    // Strings left as {} are absent, so in each row just one string can write a message or change
    // a setting.
    struct Case {
        std::optional<std::string> Angles, Offset, Other;
        const char* message;
    };
    // One bad number refuses the whole string: the 50 in "50:-1:0.5" is a usable field of view,
    // yet the camera must keep 55.
    const Case cases[] = {
        {"1e30:0:0", {}, {}, "Virtual Cam Angles: x 1e+30 lies outside -100000 to 100000"},
        {{}, "0:3e38:0", {}, "Virtual Cam Offset: y 3e+38 lies outside -1000 to 1000"},
        {{}, "0:0:-1001", {}, "Virtual Cam Offset: z -1001 lies outside -1000 to 1000"},
        {{}, {}, "50:1e20:0.5", "Virtual Cam Other Values: distance 1e+20 lies outside 0 to 1000"},
        {{}, {}, "50:-1:0.5", "Virtual Cam Other Values: distance -1 lies outside 0 to 1000"},
        {{},
         {},
         "50:8:3e38",
         "Virtual Cam Other Values: screen position 3e+38 lies outside 0 to 1"},
    };
    OrvRemoteConfig::UseCustomVirtualCam = true;
    Start();
    for (const Case& c : cases) {
        world.Log().Clear();
        // All three are assigned in each round, so no string of the previous row lingers.
        OrvRemoteConfig::VirtualCamAngles = c.Angles;
        OrvRemoteConfig::VirtualCamOffset = c.Offset;
        OrvRemoteConfig::VirtualCamOtherValues = c.Other;
        OrvGameBase::Events::InvokeEvent(OrvGameBase::EventName::ConfigFetched, engine::Arg());
        ExpectSceneSettings();
        EXPECT_TRUE(world.Log().Contains(c.message)) << c.message;
    }
    // The edges of the ranges are values a scene may hold, so they are applied.
    OrvRemoteConfig::VirtualCamOffset = "-1000:0:1000";
    OrvRemoteConfig::VirtualCamOtherValues = "50:1000:1";
    OrvGameBase::Events::InvokeEvent(OrvGameBase::EventName::ConfigFetched, engine::Arg());
    EXPECT_EQ(cam->trackedObjectOffset, Vec3(-1000, 0, 1000));
    EXPECT_EQ(cam->cameraDistance, 1000);
    EXPECT_EQ(cam->screenY, 1);
}

TEST_F(RemoteCamera, UseFlagOffOrAbsentStringsLeaveTheSceneSettingsSilently) {
    OrvRemoteConfig::UseCustomVirtualCam = false;
    OrvRemoteConfig::VirtualCamAngles = "garbage";
    OrvRemoteConfig::VirtualCamOffset = "1:2";
    Start();
    ExpectSceneSettings();

    OrvRemoteConfig::UseCustomVirtualCam = true;
    OrvRemoteConfig::VirtualCamAngles.reset();
    OrvRemoteConfig::VirtualCamOffset = "";
    OrvRemoteConfig::VirtualCamOtherValues.reset();
    OrvGameBase::Events::InvokeEvent(OrvGameBase::EventName::ConfigFetched, engine::Arg());
    ExpectSceneSettings();
    // Covers both halves, as the log is not cleared between them: malformed strings behind a
    // switched-off flag, then unset and empty ones with the flag on.
    EXPECT_TRUE(world.Log().Lines().empty());
}

}  // namespace
