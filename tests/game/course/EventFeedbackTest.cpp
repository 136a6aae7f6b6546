/*
 * Raises game events by hand and checks which bursts, clips and camera effects EventFeedback
 * answers with, and where they appear. The fixture keeps one world alive for a test: an event goes
 * in, the bursts are looked up among the world's components by preset name, and the clips are read
 * from a sound log that keeps growing through the test. World steps separate the frames, which
 * matters because several events in one frame share a sound. A second fixture adds a melter zone
 * and a mask to count drips over time, and one test without a fixture compares the fall preset's
 * colours with the track colour in the level scenes.
 */
#include "game/course/EventFeedback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "engine/anim/AnimationController.h"
#include "engine/audio/SoundSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/CameraShake.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/ParticlePresets.h"
#include "framework/Events.h"
#include "game/course/MaskMelter.h"
#include "game/course/OrvEventTrigger.h"
#include "game/flow/CommonAudio.h"
#include "game/mask/AutoIndex.h"
#include "game/mask/Collectable.h"
#include "game/mask/MaskAnimator.h"
#include "tests/support/SoundLog.h"
#include "tests/support/TestWorld.h"

using game::CommonAudio;
using game::EventFeedback;
using OrvGameBase::EventName;
using OrvGameBase::Events;

namespace {

class EventFeedbackTest : public ::testing::Test {
protected:
    // The runner stands away from the origin, so a burst placed at the origin by mistake can't
    // pass for one placed at the mask. The closing step lets the new components run a frame before
    // a test raises its first event.
    EventFeedbackTest() {
        engine::SceneObject* audio = world.Create("Common Audio");
        audio->AddComponent<engine::SoundSource>();
        audio->AddComponent<CommonAudio>();
        runner = world.Create("Runner Mask");
        runner->SetTag("Player");
        runner->SetPosition({0, 2, 5});
        feedback = world.Create("Camera Rig")->AddComponent<EventFeedback>();
        world.Step();
    }

    // The piece is placed before its component is added, and no step is run here. A test can
    // therefore create several pieces and raise their events within one frame. The world owns the
    // object.
    game::Collectable* Piece(game::CollectableType type, engine::Vec3 at) {
        engine::SceneObject* o = world.Create("Piece");
        o->SetPosition(at);
        auto* c = o->AddComponent<game::Collectable>();
        c->collectableType = type;
        return c;
    }
    // The bursts playing now, by preset.
    std::vector<engine::ParticleBurst*> Bursts(const std::string& preset) {
        // Finished bursts are left out even if their objects still exist, so a count means bursts
        // visible at this moment. Tests that index the result rely on older bursts coming first.
        std::vector<engine::ParticleBurst*> out;
        for (auto* b : world.Rt().FindComponents<engine::ParticleBurst>())
            if (b->preset == preset && b->IsPlaying()) out.push_back(b);
        return out;
    }
    // Counts from the start of the test, since the log isn't cleared between steps: a second blip
    // makes the result 2, not 1.
    int Played(const std::string& clip) const {
        int n = 0;
        for (const auto& p : sounds.played)
            n += p.clip == clip;
        return n;
    }
    // Later entries overwrite earlier ones, so the last play wins. The result is -1 when the clip
    // was not played, which no expected volume equals.
    float LastVolume(const std::string& clip) const {
        float v = -1.0f;
        for (const auto& p : sounds.played)
            if (p.clip == clip) v = p.volume;
        return v;
    }

    testsupport::TestWorld world;
    testsupport::SoundLog sounds;
    engine::SceneObject* runner = nullptr;
    EventFeedback* feedback = nullptr;
};

// The limit of one blip applies to the sound alone: two pieces in a frame still give two bursts.
// The step before the whole mask starts a new frame, which is why the blip count then rises to 2.
TEST_F(EventFeedbackTest, PickUpsSparkleWherePieceIsAndBlipOncePerFrame) {
    game::Collectable* nose = Piece(game::CollectableType::Nose, {1, 2, 9});
    game::Collectable* ears = Piece(game::CollectableType::Ears, {1, 2, 9});
    Events::InvokeEvent(EventName::AddCollactableToStack, engine::Arg(nose));
    Events::InvokeEvent(EventName::AddCollactableToStack, engine::Arg(ears));
    auto sparkles = Bursts("sparkles");
    ASSERT_EQ(sparkles.size(), 2u);
    EXPECT_EQ(sparkles[0]->Owner()->Position(), engine::Vec3(1, 2, 9) + feedback->pickupLift);
    EXPECT_EQ(Played("pickup"), 1) << "two pieces in one frame blip once";
    // A whole mask joining the column gets confetti instead.
    world.Step();
    Events::InvokeEvent(EventName::AddCollactableToStack,
                        engine::Arg(Piece(game::CollectableType::Mask, {0, 1, 12})));
    EXPECT_EQ(Bursts("confetti").size(), 1u);
    EXPECT_EQ(Played("pickup"), 2);
    // The bursts are destroyed once they are over.
    world.Step(90);
    // Looks for the components themselves instead of calling Bursts, which would also be empty if
    // finished bursts were left lying in the world.
    EXPECT_TRUE(world.Rt().FindComponents<engine::ParticleBurst>().empty());
}

// One knock-off alone must stay without a whoosh, and only a group in the same frame counts as a
// meeting. The step between the two halves keeps the first knock-off out of that group.
TEST_F(EventFeedbackTest, AKnockOffBurstsAtTheMaskShakesFlashesAndAMeetingWhooshes) {
    Events::InvokeEvent(EventName::RemoveMaskParts, engine::Arg());
    auto hits = Bursts("hit");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]->Owner()->Position(), runner->Position() + feedback->maskOffset);
    const auto* shake = world.Rt().FindService<engine::CameraShake>();
    ASSERT_NE(shake, nullptr);
    // The shake and flash are read after a step, so the service has had a frame to take them up.
    world.Step();
    EXPECT_TRUE(shake->Active());
    EXPECT_GT(shake->FlashColor().a, 0.0f);
    EXPECT_EQ(Played("hit"), 1);
    EXPECT_EQ(Played("whoosh"), 0);

    // A lost or won meeting knocks ten pieces off in one frame: one burst, one hit, a whoosh.
    for (int i = 0; i < 10; ++i)
        Events::InvokeEvent(EventName::RemoveMaskParts, engine::Arg());
    // The first burst is still playing one frame later, so 2 means that the ten events added a
    // single burst. The hit count of 2 is made up the same way.
    EXPECT_EQ(Bursts("hit").size(), 2u);
    EXPECT_EQ(Played("hit"), 2);
    EXPECT_EQ(Played("whoosh"), 1);
    for (const auto& p : sounds.played) {
        EXPECT_GT(p.volume, 0.0f);
        EXPECT_LE(p.volume, 1.0f);
    }
}

TEST_F(EventFeedbackTest, AKnockOffOfAColumnMaskBurstsAtThatMask) {
    engine::SceneObject* columnMask = world.Create("Column Mask");
    columnMask->SetPosition({0, 1.5f, 9});
    // The event carries no argument, so the mask is found through the static TriggerAutoIndex. The
    // number 17 is written here by hand to match the value set below.
    columnMask->AddComponent<game::AutoIndex>()->selfIndex = 17;
    columnMask->AddComponent<game::MaskAnimator>();
    world.Step();
    game::OrvEventTrigger::TriggerAutoIndex = 17;
    Events::InvokeEvent(EventName::RemoveMaskParts, engine::Arg());
    game::OrvEventTrigger::TriggerAutoIndex = 23;  // no such mask: the runner's
    // Puts the second knock-off in a frame of its own; within one frame the two would share a
    // burst and the fallback to the runner would not show.
    world.Step();
    Events::InvokeEvent(EventName::RemoveMaskParts, engine::Arg());
    // The static outlives this test's world, so it is put back to an index no mask carries.
    game::OrvEventTrigger::TriggerAutoIndex = -1;
    auto hits = Bursts("hit");
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0]->Owner()->Position(), columnMask->Position() + feedback->maskOffset);
    EXPECT_EQ(hits[1]->Owner()->Position(), runner->Position() + feedback->maskOffset);
}

TEST_F(EventFeedbackTest, AMaskFallingAwayPuffsAndAMeltedOneDrips) {
    game::Collectable* cut = Piece(game::CollectableType::Mask, {0, 1, 20});
    // This flag alone separates the two falls in this test: with it set the mask puffs and plays
    // the quieter whoosh, and the flung piece below leaves it unset.
    cut->dropSet = true;
    Events::InvokeEvent(EventName::RemoveCollectableFromStack, engine::Arg(cut));
    auto puffs = Bursts("puff");
    ASSERT_EQ(puffs.size(), 1u);
    EXPECT_EQ(puffs[0]->Owner()->Position(), engine::Vec3(0, 1, 20) + feedback->fallLift);
    EXPECT_EQ(Bursts("goo").size(), 0u);
    EXPECT_EQ(Played("whoosh"), 1);
    EXPECT_FLOAT_EQ(LastVolume("whoosh"), feedback->fallVolume);

    // One a cutter flings ahead instead hops with the louder whoosh and its own burst.
    world.Step();
    // Nothing else in this test plays this preset, so a match can only come from the hop, even
    // while the earlier puff is still playing.
    feedback->hopPreset = "sparkles";
    game::Collectable* flung = Piece(game::CollectableType::Mask, {1, 1, 22});
    Events::InvokeEvent(EventName::RemoveCollectableFromStack, engine::Arg(flung));
    auto hops = Bursts("sparkles");
    ASSERT_EQ(hops.size(), 1u);
    EXPECT_EQ(hops[0]->Owner()->Position(), engine::Vec3(1, 1, 22) + feedback->fallLift);
    EXPECT_EQ(Played("whoosh"), 2);
    EXPECT_FLOAT_EQ(LastVolume("whoosh"), feedback->hopVolume);

    game::Collectable* melted = Piece(game::CollectableType::Mask, {0, 1, 24});
    // A melt time above zero makes the removal count as a melt. dropSet stays unset here too, so
    // the melt has to be looked at before the hop.
    melted->Owner()->AddComponent<game::MaskAnimator>()->meltTime = 0.96f;
    world.Step();
    Events::InvokeEvent(EventName::RemoveCollectableFromStack, engine::Arg(melted));
    auto goo = Bursts("goo");
    ASSERT_EQ(goo.size(), 1u);
    // The goo starts exactly at the mask, without the fallLift that the puff and the hop add.
    EXPECT_EQ(goo[0]->Owner()->Position(), engine::Vec3(0, 1, 24));
}

// Relative luminance of a colour given as 0-1 display values.
float Luminance(const engine::Rgba& c) {
    // Undoes the sRGB curve, because brightness can only be weighted and compared on linear
    // values. A display value of 0.5 becomes about 0.214.
    const auto lin = [](float v) {
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    // The weights add up to 1, so white gives 1 and black gives 0.
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

// The base colour of the "Track" material a level scene defines.
std::optional<engine::Rgba> TrackColour(const std::string& scene) {
    // A file that can't be opened reads as empty text, so it ends in the same nullopt as a scene
    // without the material.
    std::ifstream in(scene);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The scene is searched as plain text, not parsed, so spacing and key order must match this
    // exactly. A scene written in another layout gives nullopt.
    const std::string key = "\"name\": \"Track\", \"baseColor\": [";
    const size_t at = text.find(key);
    if (at == std::string::npos) return std::nullopt;
    const char* p = text.c_str() + at + key.size();
    char* end = nullptr;
    engine::Rgba c{0, 0, 0, 1};
    c.r = std::strtof(p, &end);
    // After each number `end` stands on the comma, so `end + 1` begins the next one, and strtof
    // skips the blank. For "0.5, 0.6, 0.7" the three calls read 0.5, 0.6 and 0.7.
    c.g = std::strtof(end + 1, &end);
    c.b = std::strtof(end + 1, &end);
    return c;
}

TEST(FallPuff, StandsOutOnEveryLevelsTrack) {
    // A puff on a track it blends into is no feedback: on each level's track some colour of
    // the fall preset differs in brightness by a contrast ratio of at least 3 (the plain white
    // and grey puff managed under 2 on the light frost track) and some is warm, against the
    // cool track.
    const engine::ParticlePreset* puff =
        engine::ParticlePresets::Find(game::EventFeedback().fallPreset);
    ASSERT_NE(puff, nullptr);
    for (int level = 1; level <= 30; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const auto track = TrackColour(std::string(MASKRUN_ASSETS_DIR) + "/scenes/Level" +
                                       std::to_string(level) + ".scene");
        // Stops the whole test at the first scene without a track colour; the levels after it are
        // then not checked.
        ASSERT_TRUE(track.has_value());
        const float t = Luminance(*track);
        float best = 0.0f;
        bool warm = false;
        for (const engine::Rgba& c : puff->colors) {
            const float l = Luminance(c);
            // Lighter over darker, each raised by 0.05, so the order of the two doesn't matter. On
            // a track of luminance 0.6 even white reaches only 1.05 / 0.65, about 1.6, so a colour
            // of about 0.167 or darker is needed to get 3.
            best = std::max(best, (std::max(l, t) + 0.05f) / (std::min(l, t) + 0.05f));
            // The warm colour must be nearly opaque, but it need not be the one that gives the
            // contrast. Red 1.0 with blue 0.2 passes; red 0.6 with blue 0.4 doesn't.
            warm = warm || (c.r > c.b + 0.3f && c.a > 0.9f);
        }
        EXPECT_GE(best, 3.0f);
        EXPECT_TRUE(warm);
    }
}

// A melter zone at the origin and a course mask that can melt, waiting outside it; `NewDrips`
// counts the goo bursts that appeared since it was last asked.
class MeltDrips : public EventFeedbackTest {
protected:
    // The mask stays inactive while it is put together, so its animator reference is set before it
    // goes live. Being kinematic and without gravity, it stays where a test puts it, and moving it
    // is the only way in or out of the zone.
    MeltDrips() {
        world.Rt().Service<engine::PhysicsWorld>();
        engine::SceneObject* zone = world.Create("Melter");
        auto* box = zone->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = engine::Vec3(6, 4, 4);
        zone->AddComponent<game::MaskMelter>();
        mask = world.Create("Course Mask");
        mask->SetActive(false);
        mask->SetPosition({0, 0, -20});
        auto* body = mask->AddComponent<engine::RigidBody>();
        body->isKinematic = true;
        body->useGravity = false;
        mask->AddComponent<engine::BoxCollider>();
        mask->AddComponent<game::Collectable>()->collectableType = game::CollectableType::Mask;
        auto* animator = mask->AddComponent<engine::AnimationController>();
        display = mask->AddComponent<game::MaskAnimator>();
        display->animator = engine::Ref<engine::AnimationController>(animator);
        mask->SetActive(true);
        world.Step(2);
    }
    int NewDrips() {
        int fresh = 0;
        for (engine::ParticleBurst* b : Bursts("goo")) {
            // `seen` holds Refs, so a burst that has been destroyed matches none that is playing
            // now, and each burst is counted once however many frames it lasts.
            const bool known = std::any_of(seen.begin(), seen.end(),
                                           [&](const auto& r) { return r.Alive() == b; });
            if (known) continue;
            seen.emplace_back(b);
            ++fresh;
            // Measured against the mask's present position, so call this in the frame a drip
            // appears and keep `mask` pointing at a live object.
            EXPECT_LT(
                glm::distance(b->Owner()->Position(), mask->Position() + feedback->dripOffset),
                0.01f)
                << "drips start at the melting mask";
        }
        return fresh;
    }
    // Steps `frames` frames and gives the drips that appeared meanwhile.
    int DripsOver(int frames) {
        int n = 0;
        // Asks after every step, because Bursts gives only what is playing; a single look at the
        // end would miss drips that had already finished.
        for (int i = 0; i < frames; ++i) {
            world.Step();
            n += NewDrips();
        }
        return n;
    }

    engine::SceneObject* mask = nullptr;
    game::MaskAnimator* display = nullptr;
    std::vector<engine::Ref<engine::ParticleBurst>> seen;
};

TEST_F(MeltDrips, AMaskDripsWhileItMeltsAndStopsWhenItLeavesTheGoo) {
    EXPECT_EQ(DripsOver(30), 0) << "no melt, no drips";
    mask->SetPosition({0, 0, 0});
    const int during = DripsOver(60);
    ASSERT_TRUE(display->IsMelting());
    // One drip every 0.3 s or so: a steady trickle, not a single splash and not a stream.
    EXPECT_GE(during, 3);
    EXPECT_LE(during, 6);
    EXPECT_GE(Played("drip"), 1);
    EXPECT_LT(Played("drip"), during) << "the drip sound is rarer than the drips";
    for (const auto& p : sounds.played) {
        EXPECT_GT(p.volume, 0.0f);
        EXPECT_LE(p.volume, 0.5f) << p.clip;
    }

    mask->SetPosition({0, 0, -20});
    DripsOver(30);  // the hold counts down; a drip already due may still fall
    ASSERT_FALSE(display->IsMelting());
    // Two seconds without a drip, long enough for several if the trickle were still running.
    EXPECT_EQ(DripsOver(120), 0) << "the melt is over";

    // Back into the goo: dripping again.
    mask->SetPosition({0, 0, 0});
    EXPECT_GE(DripsOver(40), 1);
}

TEST_F(MeltDrips, DripsEndWithTheMaskAndWithTheFeedback) {
    mask->SetPosition({0, 0, 0});
    ASSERT_GE(DripsOver(30), 1);
    world.Rt().Destroy(mask);
    // The step carries out the destruction before `mask` is pointed at a new object.
    world.Step();
    mask = world.Create("Course Mask");  // only a place for NewDrips to measure from
    seen.clear();
    // Drips still playing are marked as seen directly. Through NewDrips they would count as fresh
    // and be measured from the wrong place.
    for (auto* b : Bursts("goo"))
        seen.emplace_back(b);
    EXPECT_EQ(DripsOver(60), 0) << "a destroyed mask drips no more";

    // A switched-off feedback neither drips nor follows masks that begin to melt.
    feedback->SetEnabled(false);
    engine::SceneObject* other = world.Create("Other Mask");
    auto* animator = other->AddComponent<engine::AnimationController>();
    auto* melting = other->AddComponent<game::MaskAnimator>();
    melting->animator = engine::Ref<engine::AnimationController>(animator);
    world.Step();
    for (int i = 0; i < 60; ++i) {
        melting->Melt(0.01f, 5);
        world.Step();
    }
    // Also needs the drips from the first half to have run out, which the frames stepped since
    // then allow for.
    EXPECT_TRUE(Bursts("goo").empty());
}

TEST_F(EventFeedbackTest, StopsListeningWhenDisabledAndEmptyNamesDoNothing) {
    feedback->pickupPreset = "";
    feedback->pickupSound = "";
    Events::InvokeEvent(EventName::AddCollactableToStack,
                        engine::Arg(Piece(game::CollectableType::Nose, {0, 2, 3})));
    // Searches for bursts of whatever preset, so one started under another name would fail too.
    EXPECT_TRUE(world.Rt().FindComponents<engine::ParticleBurst>().empty());
    EXPECT_TRUE(sounds.played.empty());
    // The knock-off's own preset and sound keep their defaults, so only the disabling can explain
    // the silence.
    feedback->SetEnabled(false);
    Events::InvokeEvent(EventName::RemoveMaskParts, engine::Arg());
    EXPECT_TRUE(world.Rt().FindComponents<engine::ParticleBurst>().empty());
}

}  // namespace
