/*
 * Checks how a showcase switches between three characters and how the chosen one is stored and
 * shown. The fixture builds a selector with three animated children and a setter that refers to
 * them; the setter's SetCharacter and NextCharacter move the showcase on, handing over place,
 * animation state and camera, and an accepted choice goes to the preferences. A selector that uses
 * the stored choice reads it back from there, and ownership flags in the same store decide whether
 * a choice counts.
 */
#include "game/motion/CharacterSetter.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/AnimationController.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PrefsStore.h"
#include "engine/render/VirtualCamera.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetFolder.h"
#include "engine/ui/TextLabel.h"
#include "game/motion/CharSelector.h"
#include "tests/support/TestWorld.h"

using engine::Ref;
using engine::SceneObject;
using engine::Vec3;
using game::CharacterSetter;
using game::CharSelector;

namespace {

class Characters : public ::testing::Test {
protected:
    Characters() {
        // Set before the first controller starts, since the characters name their controller by a
        // path inside this folder.
        world.Rt().Service<engine::AnimationSystem>().SetAssets(
            std::make_shared<engine::AssetFolder>(MASKRUN_ASSETS_DIR));
        selector = world.Create("Selector");
        // Kept inactive until the children and the component exist, so start-up sees the finished
        // group.
        selector->SetActive(false);
        for (const char* n : {"A", "B", "C"}) {
            SceneObject* c = world.Create(n, selector);
            c->AddComponent<engine::AnimationController>()->controller =
                "anim/Character.controller";
            c->SetActive(false);
        }
        selector->AddComponent<CharSelector>();
        camObject = world.Create("Cam");
        cam = camObject->AddComponent<engine::VirtualCamera>();
        SceneObject* o = world.Create("Setter");
        o->SetActive(false);
        setter = o->AddComponent<CharacterSetter>();
        // Slot 0 is left empty; the setter is expected to resolve it to the selector's first
        // child, which the first test checks.
        setter->characters = {Ref<SceneObject>(), Ref<SceneObject>(selector->Child(1)),
                              Ref<SceneObject>(selector->Child(2))};
        setter->vcam = Ref<engine::VirtualCamera>(cam);
        label = world.Create("Name")->AddComponent<engine::TextLabel>();
        setter->nameLabel = Ref<engine::TextLabel>(label);
        // The selector goes first: it settles its begin character on activation, before the setter
        // starts.
        selector->SetActive(true);
        o->SetActive(true);
        world.Step();
    }
    // A level's runner: three characters under a selector that shows the stored choice.
    SceneObject* Runner() {
        // Built inactive, because the selector chooses on activation and useStoredChoice must be
        // set by then. Runners from earlier calls stay in the world.
        SceneObject* runner = world.Create("Runner");
        runner->SetActive(false);
        for (const char* n : {"A", "B", "C"})
            world.Create(n, runner);
        runner->AddComponent<CharSelector>()->useStoredChoice = true;
        runner->SetActive(true);
        return runner;
    }
    engine::AnimationController* Anim(int i) {
        return setter->GetCharacter(i)->GetComponent<engine::AnimationController>();
    }
    testsupport::TestWorld world;
    SceneObject* selector = nullptr;
    SceneObject* camObject = nullptr;
    engine::VirtualCamera* cam = nullptr;
    engine::TextLabel* label = nullptr;
    CharacterSetter* setter = nullptr;
};

TEST_F(Characters, BeginsWithTheSelectorsFirstChildAndAimsTheCamera) {
    EXPECT_EQ(setter->GetCharacter(0), selector->Child(0));
    EXPECT_EQ(CharacterSetter::CurrentChar.Get(), selector->Child(0));
    EXPECT_TRUE(selector->Child(0)->ActiveSelf());
    EXPECT_FALSE(selector->Child(1)->ActiveSelf());
    EXPECT_EQ(cam->GetFollow(), selector->Child(0));
}

TEST_F(Characters, ASwitchKeepsTheStateTheTimeAndThePlace) {
    SceneObject* a = setter->GetCharacter(0);
    a->SetPosition(Vec3(3, 0, 7));
    a->SetEuler(Vec3(0, 90, 0));
    Anim(0)->SetBool("Running", true);
    world.Step(40);
    ASSERT_EQ(Anim(0)->CurrentStateName(0), "Run");
    // Taken right before the switch with no step between, so that the new character can be
    // compared with the very same moment of the run.
    const float t = Anim(0)->NormalizedTime(0);
    setter->SetCharacter(2);
    SceneObject* c = setter->GetCharacter(2);
    EXPECT_TRUE(c->ActiveSelf());
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_EQ(Anim(2)->CurrentStateName(0), "Run");
    EXPECT_NEAR(Anim(2)->NormalizedTime(0), t, 1e-4f);
    EXPECT_NEAR(glm::length(c->Position() - Vec3(3, 0, 7)), 0.0f, 1e-4f);
    EXPECT_NEAR(c->Euler().y, 90.0f, 1e-3f);
    EXPECT_EQ(cam->GetFollow(), c);
    EXPECT_TRUE(CharacterSetter::CharacterOptionClicked);
    EXPECT_EQ(label->GetText(), "C");

    // Choosing the one already shown keeps it running as it is (its own parameters drive it;
    // only the state and time were handed over).
    Anim(2)->SetBool("Running", true);
    // The normalized time moves on during these steps, so a second choice that restarted the state
    // would show as a jump back.
    world.Step(5);
    const float later = Anim(2)->NormalizedTime(0);
    setter->SetCharacter(2);
    EXPECT_TRUE(c->ActiveSelf());
    EXPECT_EQ(Anim(2)->CurrentStateName(0), "Run");
    EXPECT_NEAR(Anim(2)->NormalizedTime(0), later, 1e-4f);
}

TEST_F(Characters, BeginningWithAnotherIndexShowsOnlyThatOne) {
    const auto list = setter->characters;  // the fixture's setter is replaced below
    SceneObject* o = world.Create("Second Setter");
    o->SetActive(false);
    auto* second = o->AddComponent<CharacterSetter>();
    second->characters = list;
    second->beginWith = 2;
    o->SetActive(true);
    world.Step(2);
    EXPECT_EQ(CharacterSetter::Instance, second);  // the newest wins
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(second->GetCharacter(i)->ActiveSelf(), i == 2) << i;

    // The second setter is put away so that it no longer drives the shared characters; character 2
    // is still showing from it and has to be hidden by the third.
    o->SetActive(false);
    SceneObject* p = world.Create("Third Setter");
    p->SetActive(false);
    auto* third = p->AddComponent<CharacterSetter>();
    third->characters = list;
    third->beginWith = 9;  // outside the list: slot 0
    p->SetActive(true);
    world.Step(2);
    EXPECT_EQ(CharacterSetter::CurrentChar.Get(), third->GetCharacter(0));
    EXPECT_FALSE(third->GetCharacter(2)->ActiveSelf());
}

TEST_F(Characters, IndicesOutsideTheListAreIgnored) {
    // The count is 3, so 3 is the first index past the end.
    for (int bad : {-1, 3, 100}) {
        setter->SetCharacter(bad);
        EXPECT_EQ(CharacterSetter::CurrentChar.Get(), selector->Child(0)) << bad;
    }
}

TEST_F(Characters, TheChoiceIsStoredAndAStoredChoicePicksTheBeginCharacter) {
    EXPECT_EQ(CharSelector::GetSelectedCharacter(), 0);  // fresh store
    // A player who bought both characters the shop sells.
    world.Rt().Prefs().SetInt("OwnedSprinter", 1);
    world.Rt().Prefs().SetInt("OwnedDancer", 1);
    setter->NextCharacter();
    setter->NextCharacter();
    EXPECT_EQ(CharSelector::GetSelectedCharacter(), 2);
    setter->NextCharacter();  // wraps
    EXPECT_EQ(CharSelector::GetSelectedCharacter(), 0);
    CharSelector::SetSelectedCharacter(-4);  // refused
    EXPECT_EQ(CharSelector::GetSelectedCharacter(), 0);

    struct Case {
        int stored;
        size_t shown;
    } cases[] = {{1, 1}, {2, 2}, {7, 0}, {-3, 0}};
    for (const Case& c : cases) {
        // Written straight to the store, because SetSelectedCharacter refuses a negative index; a
        // selector still has to cope with such a value and falls back to the first child.
        world.Rt().Prefs().SetInt(CharSelector::kKey, c.stored);
        SceneObject* runner = Runner();
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(runner->Child(i)->ActiveSelf(), i == c.shown) << c.stored;
        EXPECT_EQ(CharSelector::BeginCharacter.Get(), runner->Child(c.shown));
    }
}

TEST_F(Characters, ACharacterNotBoughtIsShownLockedWithItsPriceAndNeverRuns) {
    // The player owns the third character (the shop's DANCER) but not the second (SPRINTER).
    world.Rt().Prefs().SetInt("OwnedDancer", 1);
    engine::TextLabel* lock = world.Create("Lock")->AddComponent<engine::TextLabel>();
    setter->lockLabel = Ref<engine::TextLabel>(lock);
    // One tap after another, so the order counts: B is shown with its price while the stored
    // choice stays 0, C is owned and becomes choice 2, and the third tap wraps to A.
    struct Tap {
        const char* shown;
        const char* lockText;
        int choice;  // the stored choice after the tap
    } taps[] = {{"B", "LOCKED: 650 COINS IN THE SHOP", 0}, {"C", "", 2}, {"A", "", 0}};
    for (const Tap& t : taps) {
        setter->NextCharacter();
        EXPECT_EQ(CharacterSetter::CurrentChar.Alive()->Name(), t.shown);
        EXPECT_EQ(label->text, t.shown);
        EXPECT_EQ(lock->text, t.lockText) << t.shown;
        EXPECT_EQ(CharSelector::GetSelectedCharacter(), t.choice) << t.shown;
    }

    // A stored choice the store does not own (written before the shop, or edited) runs and
    // shows the free character, in a level's runner and on the showcase alike.
    struct Case {
        int stored;
        size_t shown;
    } cases[] = {{1, 0}, {2, 2}};
    for (const Case& c : cases) {
        // Index 1 is the character not owned, so both the runner and the showcase fall back to 0;
        // index 2 is owned and stands.
        world.Rt().Prefs().SetInt(CharSelector::kKey, c.stored);
        SceneObject* runner = Runner();
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(runner->Child(i)->ActiveSelf(), i == c.shown) << c.stored;

        SceneObject* o = world.Create("Showcase Setter");
        o->SetActive(false);
        auto* showcase = o->AddComponent<CharacterSetter>();
        showcase->characters = {Ref<SceneObject>(), Ref<SceneObject>(selector->Child(1)),
                                Ref<SceneObject>(selector->Child(2))};
        showcase->beginWithStoredChoice = true;
        o->SetActive(true);
        world.Step(2);
        // Here the character not owned is not shown locked, as a tap would show it, but replaced
        // by the free one.
        EXPECT_EQ(showcase->CurrentIndex(), static_cast<int>(c.shown)) << c.stored;
    }
}

}  // namespace
