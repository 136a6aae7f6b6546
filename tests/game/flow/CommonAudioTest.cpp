/*
 * Checks that the static play calls of CommonAudio go through the one current instance and start
 * the right clip at the right volume. The cases build the component in a test world and read the
 * sounds that SoundLog recorded. A newer instance takes the place of the older one, and with none
 * alive a play call does nothing.
 */
#include "game/flow/CommonAudio.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/audio/SoundSource.h"
#include "engine/render/Camera.h"
#include "tests/support/SoundLog.h"
#include "tests/support/TestWorld.h"

namespace {

using game::CommonAudio;

class CommonAudioTest : public ::testing::Test {
protected:
    // The source is added first, so the component finds one on its object. The clips are set after
    // AddComponent, and each has a name of its own, so a logged clip tells which field was played.
    CommonAudio* Make(engine::SceneObject* parent = nullptr) {
        engine::SceneObject* o = world.Create("Common Audio", parent);
        o->AddComponent<engine::SoundSource>();
        auto* audio = o->AddComponent<CommonAudio>();
        audio->successSound = "success";
        audio->failSound = {"fail", "hit"};
        audio->positiveSound = "coin";
        audio->chatBoxSound = "whoosh";
        audio->chatBubbleSound = "pickup";
        audio->chatOptionClickSound = "click";
        return audio;
    }
    testsupport::TestWorld world;
    testsupport::SoundLog sounds;
};

TEST_F(CommonAudioTest, EachOperationPlaysItsClipAtItsVolume) {
    Make();
    struct Case {
        void (*play)();
        const char* clip;
        float volume;
    };
    const Case cases[] = {
        {&CommonAudio::PlaySuccess, "success", 0.9f},
        {&CommonAudio::PlayPositiveSound, "coin", 0.4f},
        {&CommonAudio::PlayChatBox, "whoosh", 1.0f},
        {&CommonAudio::PlayChatBubble, "pickup", 1.0f},
        {&CommonAudio::PlayChatClick, "click", 1.0f},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the count and index 0 below refer to this call alone.
        sounds.played.clear();
        c.play();
        ASSERT_EQ(sounds.played.size(), 1u) << c.clip;
        EXPECT_EQ(sounds.played[0].clip, c.clip);
        EXPECT_FLOAT_EQ(sounds.played[0].volume, c.volume) << c.clip;
    }
}

TEST_F(CommonAudioTest, FailPicksEveryClipOfTheListAtFullVolume) {
    Make();
    std::set<std::string> picked;
    // If the pick is even and independent, 64 calls miss one of the two clips with a chance of 2
    // in 2^64, so the case does not fail by luck.
    for (int i = 0; i < 64; ++i)
        CommonAudio::PlayFail();
    for (const auto& p : sounds.played) {
        picked.insert(p.clip);
        EXPECT_FLOAT_EQ(p.volume, 1.0f);
    }
    EXPECT_EQ(picked, (std::set<std::string>{"fail", "hit"}));
}

TEST_F(CommonAudioTest, MissingClipsAndAnEmptyFailListPlayNothing) {
    CommonAudio* audio = Make();
    // With no entries there is no valid index to pick, so PlayFail has to stop before choosing.
    audio->failSound.clear();
    audio->successSound.clear();
    CommonAudio::PlayFail();
    CommonAudio::PlaySuccess();
    CommonAudio::PlaySound("", engine::Vec3(0, 0, 0));
    EXPECT_TRUE(sounds.played.empty());
}

TEST_F(CommonAudioTest, NewInstanceReplacesTheOldAndIsActiveTracksIt) {
    EXPECT_FALSE(CommonAudio::IsActive());
    CommonAudio* first = Make();
    engine::Ref<CommonAudio> firstRef(first);
    CommonAudio* second = Make();
    // The static pointer moves to the new instance at once, while the old one is only expected to
    // be gone after a step.
    EXPECT_EQ(CommonAudio::_Instance, second);
    world.Step(1);
    EXPECT_FALSE(firstRef);
    EXPECT_TRUE(CommonAudio::IsActive());
    world.Rt().DestroyNow(second->Owner());
    EXPECT_FALSE(CommonAudio::IsActive());
    CommonAudio::PlaySuccess();  // no instance: nothing, no crash
    EXPECT_TRUE(sounds.played.empty());
}

TEST_F(CommonAudioTest, WithoutASourceOneIsAddedAndSoundsStillPlay) {
    engine::SceneObject* o = world.Create("Bare");
    auto* audio = o->AddComponent<CommonAudio>();
    audio->successSound = "success";
    // No step has run yet, so the missing source must be added while the component itself is being
    // added.
    EXPECT_NE(o->GetComponent<engine::SoundSource>(), nullptr);
    CommonAudio::PlaySuccess();
    EXPECT_EQ(sounds.played.size(), 1u);
}

TEST_F(CommonAudioTest, ItsParentFollowsTheMainCamera) {
    engine::SceneObject* cam = world.Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    engine::SceneObject* rig = world.Create("Audio Rig");
    CommonAudio* audio = Make(rig);
    world.Step(1);
    // Only the rig moves under the camera; the audio object stays its child and is carried along.
    EXPECT_EQ(rig->Parent(), cam);
    EXPECT_EQ(audio->Owner()->Parent(), rig);
}

}  // namespace
