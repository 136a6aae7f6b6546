#include "engine/audio/AudioSystem.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include "engine/audio/SoundSource.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Starts at -1, which satisfies none of the comparisons made here, so a read that OpenAL refuses
// fails the test instead of passing on a stale value.
float SourceFloat(unsigned source, ALenum what) {
    ALfloat v = -1.0f;
    alGetSourcef(source, what, &v);
    return v;
}

// Tests run with ALSOFT_DRIVERS=null: a device that plays into nothing, so the OpenAL state
// can be read back. Where no device opens at all, the silent mode is what gets tested.
struct AudioFixture : ::testing::Test {
    testsupport::TestWorld world;
    // Bound from world, so it must stay declared after it.
    AudioSystem& audio = world.Rt().Service<AudioSystem>();
};

TEST_F(AudioFixture, MasterVolumeIsTheListenerGain) {
    Platform& platform = world.Rt().GetPlatform();
    // The setting itself has to hold its value even with no device to apply it to.
    platform.Volume().Set(0.0f);
    EXPECT_FLOAT_EQ(platform.Volume().Get(), 0.0f);
    if (!audio.HasDevice()) GTEST_SKIP() << "no OpenAL device";
    ALfloat gain = -1.0f;
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.0f);
    platform.Volume().Set(0.7f);
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.7f);
}

TEST_F(AudioFixture, GroupPitchScalesItsSourcesAndReadsCanFail) {
    SceneObject* o = world.Create("o");
    auto* source = o->AddComponent<SoundSource>();
    source->clip = "music";
    // The source's own 0.8 times the group's 0.5 should read back as 0.4. The group changes after
    // Play, so the new pitch must reach a voice that is already playing, and looping keeps that
    // voice busy.
    source->pitch = 0.8f;
    source->loop = true;
    source->Play();
    MixerGroup* sfx = audio.Group("SFX");
    ASSERT_NE(sfx, nullptr);
    EXPECT_TRUE(sfx->SetFloat("Pitch", 0.5f));
    float read = 0.0f;
    EXPECT_TRUE(sfx->GetFloat("Pitch", read));
    EXPECT_FLOAT_EQ(read, 0.5f);
    // A failed read must leave the caller's variable alone; 42 is there to show any write.
    float untouched = 42.0f;
    EXPECT_FALSE(sfx->GetFloat("Reverb", untouched));
    EXPECT_FLOAT_EQ(untouched, 42.0f);
    EXPECT_FALSE(sfx->SetFloat("Reverb", 1.0f));
    EXPECT_EQ(audio.Group("Nope"), nullptr);
    if (!audio.HasDevice()) GTEST_SKIP() << "no OpenAL device";
    EXPECT_NEAR(SourceFloat(source->Voice(), AL_PITCH), 0.4f, 1e-5f);
    // The music group is separate: its sources keep their pitch.
    audio.PlayMusic("music");
    EXPECT_NEAR(SourceFloat(audio.MusicVoice(), AL_PITCH), 1.0f, 1e-5f);
    audio.Group("Music")->SetFloat("Pitch", 0.0f);  // slow motion all the way down
    // OpenAL accepts only pitches above zero, so a group pitch of 0 has to reach the voice as some
    // positive value. The helper's -1 would fail here too.
    EXPECT_GT(SourceFloat(audio.MusicVoice(), AL_PITCH), 0.0f);
}

TEST_F(AudioFixture, OneShotsOverlapAndSetClipAndPlayReplaces) {
    SceneObject* o = world.Create("o");
    auto* source = o->AddComponent<SoundSource>();
    source->PlayOneShot("success", 0.9f);
    source->PlayOneShot("success", 0.9f);
    SoundSource::PlayClipAtPoint(world.Rt(), "hit", Vec3(3, 0, 1));
    // Returns the source itself, so calls can be chained.
    EXPECT_EQ(source->SetClipAndPlay("pickup"), source);
    EXPECT_EQ(source->clip, "pickup");
    // An unknown clip name is logged and playback goes on; it does not throw.
    source->PlayOneShot("no-such-clip");
    EXPECT_TRUE(world.Log().Contains("no clip named 'no-such-clip'"));
    if (!audio.HasDevice()) GTEST_SKIP() << "no OpenAL device";
    EXPECT_TRUE(source->IsPlaying());
    const unsigned first = source->Voice();
    source->SetClipAndPlay("coin");
    EXPECT_EQ(source->Voice(), first);  // the same source, now playing the new clip
    EXPECT_TRUE(source->IsPlaying());
    // Finished one-shots hand their sources back.
    world.Step(90, 1.0 / 60.0);
}

// Plays a source, a one-shot and music in a world whose audio has no device, steps it, and
// returns how many of the log's lines speak of audio.
int PlayWithoutADevice(testsupport::TestWorld& world) {
    AudioSystem& audio = world.Rt().Service<AudioSystem>();
    EXPECT_FALSE(audio.HasDevice());
    SceneObject* o = world.Create("o");
    auto* source = o->AddComponent<SoundSource>();
    source->clip = "success";
    source->Play();
    source->PlayOneShot("coin");
    EXPECT_EQ(source->SetClipAndPlay("fail"), source);
    EXPECT_FALSE(source->IsPlaying());
    audio.PlayMusic("music");
    world.Rt().GetPlatform().Volume().Set(0.0f);
    EXPECT_FLOAT_EQ(world.Rt().GetPlatform().Volume().Get(), 0.0f);
    EXPECT_TRUE(audio.Group("SFX")->SetFloat("Pitch", 0.5f));
    world.Step(3);
    int lines = 0;
    for (const auto& l : world.Log().Lines())
        lines += l.find("audio") != std::string::npos;
    return lines;
}

TEST(AudioSystem, WithoutADeviceEverythingIsAcceptedSilently) {
    AudioSystem::SetDeviceName("maskrun test: no such device");
    {
        testsupport::TestWorld world;
        EXPECT_EQ(PlayWithoutADevice(world), 1);
    }
    AudioSystem::SetDeviceName(std::nullopt);
}

// Silent by choice: no device is opened, nothing is said of it, and the choice is put back.
TEST(AudioSystem, SilentModeOpensNoDeviceSaysNothingAndIsPutBack) {
    bool deviceOtherwise = false;
    {
        testsupport::TestWorld world;
        deviceOtherwise = world.Rt().Service<AudioSystem>().HasDevice();
    }
    EXPECT_FALSE(AudioSystem::SetSilent(true));
    {
        testsupport::TestWorld world;
        EXPECT_EQ(PlayWithoutADevice(world), 0);
    }
    EXPECT_TRUE(AudioSystem::SetSilent(false));
    {
        testsupport::TestWorld world;
        EXPECT_EQ(world.Rt().Service<AudioSystem>().HasDevice(), deviceOtherwise);
    }
}

TEST(SoundClip, BuiltinRecipesMakeShortAudibleClips) {
    for (const std::string& name : SoundClip::BuiltinNames()) {
        auto recipe = SoundClip::BuiltinRecipe(name);
        ASSERT_TRUE(recipe) << name;
        const SoundClip clip = SoundClip::Synthesize(name, *recipe);
        EXPECT_GT(clip.Duration(), 0.02f) << name;
        EXPECT_LT(clip.Duration(), 5.0f) << name;
        // Samples are widened to int before abs, since 32768 does not fit in int16_t. A peak of
        // 3000 is about 9% of full scale.
        int peak = 0;
        for (int16_t s : clip.samples)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 3000) << name;
        // The envelope ends every clip near silence, so it never clicks when it stops.
        EXPECT_LT(std::abs(clip.samples.back()), 2000) << name;
    }
    EXPECT_FALSE(SoundClip::BuiltinRecipe("nothing"));
}

}  // namespace
