/*
 * Drives the level-end screen through a small built scene and checks what the player gets to see,
 * hear and be paid. Tests mostly build a Screens fixture, set the static run state, raise a
 * level-end or level-fail event or call the component directly, then step the world past the delay
 * before reading labels, alphas and counters. Rewarded ads are played out by hand: a tap asks the
 * Ads component for one, and the test then reports success, cancel or failure on it. Run state is
 * static and outlives a world, so the fixture resets it on both construction and destruction, and
 * tests set their values after building it.
 */
#include "game/ui/SuccessUI.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/SoundSource.h"
#include "engine/platform/Haptics.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/ConnectedAdNetwork.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/TextLabel.h"
#include "framework/Events.h"
#include "framework/RunState.h"
#include "game/course/MaskLevelController.h"
#include "game/flow/Ads.h"
#include "game/flow/CommonAudio.h"
#include "game/flow/GameLoop.h"
#include "game/flow/OrvRemoteConfig.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/SoundLog.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Arg;
using engine::CanvasGroup;
using engine::HapticPattern;
using engine::SceneObject;
using game::Ads;
using game::CommonAudio;
using game::GameLoop;
using game::SuccessUI;
using OrvGameBase::EventName;

// A level scene's interface: the screen component with every reference set, the head-up
// display and the shared sound player.
struct Screens {
    // Builds the whole scene and runs one frame, so a test starts with the component already
    // started. Passing false leaves Get More without a CanvasGroup, for the one test that needs
    // the bare button.
    explicit Screens(bool buttonGroup = true) {
        // Tests compare static counters such as Ads::InterstitialPassCount with absolute values,
        // so leftovers from an earlier test would make them fail.
        OrvGameBase::RunState::ResetAll();
        haptics = &engine::Haptics::Install(world.Rt().GetPlatform());
        haptics->SetEnabled(true);
        SceneObject* audio = world.Create("Common Audio");
        audio->AddComponent<engine::SoundSource>();
        auto* common = audio->AddComponent<CommonAudio>();
        common->successSound = "success";
        common->failSound = {"fail"};

        SceneObject* root = world.Create("Screens");
        success = Group(world.Create("Success", root));
        fail = Group(world.Create("Fail", root));
        failText = world.Create("Fail Text", fail)->AddComponent<engine::TextLabel>();
        getMore = world.Create("Get More", success);
        // Starts out not interactable, so a test that later finds it interactable knows the screen
        // did that.
        if (buttonGroup) getMore->AddComponent<CanvasGroup>()->interactable = false;
        getMore->SetActive(false);
        needle = world.Create("Needle", success);
        bar = world.Create("Bar", success);
        getText = world.Create("Get Text", getMore)->AddComponent<engine::TextLabel>();
        multiplier = world.Create("Multiplier", success)->AddComponent<engine::TextLabel>();
        coins = world.Create("Coins", success)->AddComponent<engine::TextLabel>();
        hud = world.Create("HUD");
        hud->AddComponent<CanvasGroup>();
        settings = world.Create("Settings", hud);
        safety = world.Create("Ad Safety", root);
        safety->SetActive(false);
        // Gives the ad panel a sibling after it. Without this one the panel would already be the
        // last child, and the check that it moves to the end would pass without any move.
        world.Create("Later Sibling", root);

        ui = root->AddComponent<SuccessUI>();
        ui->successObj = engine::Ref<SceneObject>(success);
        ui->failObj = engine::Ref<SceneObject>(fail);
        ui->getMoreBtn = engine::Ref<SceneObject>(getMore);
        ui->tapTimingIndicator = engine::Ref<SceneObject>(needle);
        ui->tapTimingBar = engine::Ref<SceneObject>(bar);
        ui->getText = engine::Ref<engine::TextLabel>(getText);
        ui->multiplierText = engine::Ref<engine::TextLabel>(multiplier);
        ui->coinsText = engine::Ref<engine::TextLabel>(coins);
        ui->failText = engine::Ref<engine::TextLabel>(failText);
        ui->inGameUI = engine::Ref<SceneObject>(hud);
        ui->settingsButton = engine::Ref<SceneObject>(settings);
        ui->adSafety = engine::Ref<SceneObject>(safety);
        // Base amount of the get-more reward. It is multiplied by the needle's factor, so the best
        // band pays 2 x 400 = 800 and the worst 2 x 100 = 200.
        ui->coinMultiplyWithSomeGameShit = 2;
        // The first frame has to come after the references are set. It also records the loaded
        // level and clears the rewind flag, so tests that care about either must set them after
        // this constructor.
        world.Step(1);
    }
    // Runs before the members are destroyed, so the world still exists while the static state is
    // reset.
    ~Screens() { OrvGameBase::RunState::ResetAll(); }
    // Makes a screen that can fade but starts hidden, and returns the same object so that the call
    // can wrap its creation.
    static SceneObject* Group(SceneObject* o) {
        o->AddComponent<CanvasGroup>();
        o->SetActive(false);
        return o;
    }
    static float Alpha(SceneObject* o) { return o->GetComponent<CanvasGroup>()->alpha; }
    // Steps until the delayed screen step is due (0.5 s) and the fades are done.
    void Settle() { world.Step(60); }

    testsupport::TestWorld world;
    testsupport::SoundLog sounds;
    // The pointers from here on are plain observers of objects created through the world and its
    // platform. They are of no use once the fixture is gone.
    engine::Haptics* haptics = nullptr;
    SceneObject *success, *fail, *getMore, *needle, *bar, *hud, *settings, *safety;
    engine::TextLabel *getText, *multiplier, *coins, *failText;
    SuccessUI* ui = nullptr;
};

TEST(SuccessUI, SuccessPathRequestsTheAdThenAnnouncesThenShowsAndPays) {
    Screens s;
    GameLoop::SetLevel(3);
    GameLoop::SetCoin(10);
    GameLoop::CoinsCollectedInLevel = 4;
    GameLoop::CoinsEarnedInLevel = 10;  // what the level paid before its end
    // What has already happened when the screen is announced.
    struct Snapshot {
        int adRequests;
        int successPulses;
        bool screenActive;
        int coins;
    };
    // Stays empty until SuccessUIShow is raised, which lets the test tell "not announced yet" from
    // "announced with zero counts".
    std::optional<Snapshot> atShow;
    std::vector<EventName> raised;
    // The observer captures locals by reference, so it must be removed before this test returns.
    // It copies the counters at the instant of the event, which is how the order of the steps can
    // be checked after everything has finished.
    OrvGameBase::Events::SetRaiseObserver([&](EventName n, const Arg&) {
        raised.push_back(n);
        if (n == EventName::SuccessUIShow)
            atShow = Snapshot{Ads::InterstitialPassCount, s.haptics->Count(HapticPattern::Success),
                              s.success->ActiveSelf(), GameLoop::Coin()};
    });
    // The wait is measured on the world's clock and stops at 0.48 s, just short of the 0.5 s
    // delay, so the checks that follow see the last moments before the screen step.
    const double endTime = s.world.Rt().GetTime().time;
    GameLoop::LevelEnd(Arg(3));
    EXPECT_EQ(s.multiplier->GetText(), "x3 = +8");
    EXPECT_EQ(s.ui->waitingCoins, 8);  // 4 collected x (3 - 1)
    // Nothing shows before the delay.
    while (s.world.Rt().GetTime().time - endTime < 0.48)
        s.world.Step(1);
    EXPECT_FALSE(atShow.has_value());
    EXPECT_FALSE(s.success->ActiveSelf());
    s.Settle();
    // Cleared before the first ASSERT, because a failing ASSERT leaves the function at once and
    // would leave the observer pointing at dead locals.
    OrvGameBase::Events::SetRaiseObserver(nullptr);
    ASSERT_TRUE(atShow.has_value());
    // Together these four values fix the order: the ad is requested before the announcement, while
    // the haptic pulse, the screen and the payment come after it.
    EXPECT_EQ(atShow->adRequests, 1);
    EXPECT_EQ(atShow->successPulses, 0);
    EXPECT_FALSE(atShow->screenActive);
    EXPECT_EQ(atShow->coins, 10);
    // And everything after it.
    EXPECT_EQ(Ads::InterstitialPassCount, 1);
    EXPECT_EQ(s.haptics->Count(HapticPattern::Success), 1);
    EXPECT_TRUE(s.success->ActiveSelf());
    EXPECT_FLOAT_EQ(Screens::Alpha(s.success), 1.0f);
    EXPECT_TRUE(s.success->GetComponent<CanvasGroup>()->blocksRaycasts);
    EXPECT_TRUE(s.getMore->ActiveSelf());
    EXPECT_TRUE(s.getMore->GetComponent<CanvasGroup>()->interactable);
    EXPECT_FLOAT_EQ(Screens::Alpha(s.hud), 0.0f);
    EXPECT_FALSE(s.settings->ActiveSelf());
    // This total and the label below are both 18 but come from different sums: the balance is 10
    // held plus the bonus of 8, the label is 10 earned in the level plus the same 8.
    EXPECT_EQ(GameLoop::Coin(), 18);
    // The screen shows what the level won: its pay-outs and the bonus.
    EXPECT_EQ(s.coins->GetText(), "+18");
    // The bonus is added without the coin event.
    for (EventName n : raised)
        EXPECT_NE(n, EventName::CoinEarned);
    // An ASSERT, since the next line indexes the first element and would read past the end of an
    // empty list.
    ASSERT_EQ(s.sounds.played.size(), 1u);
    EXPECT_EQ(s.sounds.played[0].clip, "success");
    EXPECT_FALSE(s.fail->ActiveSelf());
}

// The multiplier line says what the multiplier paid: the factor and the bonus it brought;
// without a factor above 1 there is nothing to say.
TEST(SuccessUI, MultiplierFromTheLevelEndArgument) {
    struct Case {
        Arg arg;
        const char* label;
        int bonus;  // with 5 coins collected
    };
    // A usable factor pays collected x (factor - 1), so 4 gives 5 x 3 = 15. A missing, zero,
    // negative, text or fractional argument counts as no multiplier: the line stays blank and the
    // 5 collected coins are paid once. That is why no argument and a factor of 2 both pay 5.
    const std::vector<Case> cases = {
        {Arg(), "", 5},   {Arg(2), "x2 = +5", 5}, {Arg(4), "x4 = +15", 15}, {Arg(0), "", 5},
        {Arg(-3), "", 5}, {Arg("three"), "", 5},  {Arg(1.5f), "", 5},
    };
    for (const Case& c : cases) {
        // A new scene for each case, because a screen that has already handled one level end
        // ignores the next.
        Screens s;
        GameLoop::SetCoin(0);
        GameLoop::CoinsCollectedInLevel = 5;
        OrvGameBase::Events::InvokeEvent(EventName::LevelEnd, c.arg);
        s.Settle();
        EXPECT_EQ(s.multiplier->GetText(), c.label) << c.arg.Describe();
        EXPECT_EQ(GameLoop::Coin(), c.bonus) << c.arg.Describe();
    }
}

// Checks the formatter directly with both numbers given, so the bonus need not follow from the
// factor. Zero takes a plus sign, and a separator appears from 1,000 on but not at 999.
TEST(SuccessUI, MultiplierLineGroupsThousands) {
    struct Case {
        int multiplier, bonus;
        const char* line;
    };
    const Case cases[] = {
        {4, 1324, "x4 = +1,324"},
        {5, 999, "x5 = +999"},
        {2, 1000, "x2 = +1,000"},
        {3, 0, "x3 = +0"},
        {5, 2147483647, "x5 = +2,147,483,647"},
        {2, -1500, "x2 = -1,500"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SuccessUI::MultiplierLine(c.multiplier, c.bonus), c.line) << c.bonus;
    // INT_MIN has no positive counterpart in an int, so a formatter that negated the value in that
    // type would overflow here.
    EXPECT_EQ(SuccessUI::MultiplierLine(2, INT_MIN), "x2 = -2,147,483,648");
}

// The fail screen names what took the runner's mask to level 0, as the hit that did it told
// the mask; a later hit in the same fall does not rename it, and a new run starts unnamed.
TEST(SuccessUI, FailScreenNamesWhatEndedTheRun) {
    using game::FailCause;
    struct Case {
        FailCause cause;
        const char* line;
    };
    const Case cases[] = {
        {FailCause::HigherMask, "A higher mask broke yours!"},
        {FailCause::Blade, "A blade cut your mask down!"},
        {FailCause::Fall, "Your mask fell off the track!"},
        {FailCause::Unknown, "Your mask fell apart!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Screens s;
        auto* mask = s.world.Create("Runner Mask")->AddComponent<game::MaskLevelController>();
        mask->isPlayer = true;
        mask->currentLevel = 3;
        // Set before the mask's first frames so that the check after the step proves starting a
        // run clears the old cause.
        game::MaskLevelController::PlayerFailCause = FailCause::Blade;  // left by a last run
        s.world.Step(2);
        EXPECT_EQ(game::MaskLevelController::PlayerFailCause, FailCause::Unknown);
        // The mask goes from level 3 to 2 here, so the run goes on. The next hit takes 5 from 2,
        // reaches level 0 and is the one that gets named.
        mask->LevelDown(1, FailCause::Fall);  // a hit that leaves a level names nothing
        mask->LevelDown(5, c.cause);
        // The late hit always carries a cause different from the first, otherwise a rename would
        // go unnoticed. The Unknown case gets no late hit and checks the fallback line alone.
        if (c.cause != FailCause::Unknown)
            mask->LevelDown(1, c.cause == FailCause::Blade ? FailCause::Fall : FailCause::Blade);
        // No event is raised by hand in this test: the player's mask reaching level 0 is what
        // brings up the fail screen.
        s.Settle();
        EXPECT_TRUE(s.fail->ActiveSelf());
        EXPECT_EQ(s.failText->GetText(), c.line);
    }
}

// Without an ad network nothing could ever pay the get-more reward or the replay: the note
// says so in their place and the bar stops; with a network the ad buttons are offered.
TEST(SuccessUI, WithoutAnAdNetworkTheNoteReplacesTheAdButtons) {
    for (const bool connected : {false, true}) {
        SCOPED_TRACE(connected ? "network" : "no network");
        Screens s;
        // Declared outside the condition so that the test holds its reference to the network until
        // the checks are done.
        std::shared_ptr<engine::TestAdNetwork> network;
        if (connected) {
            network = engine::TestAdNetwork::Connect(s.world.Rt());
            s.world.Rt().Service<engine::ConnectedAdNetwork>().network = network;
        }
        SceneObject* rewind = s.world.Create("Rewind", s.success);
        SceneObject* note = s.world.Create("No Ad", s.success);
        // Hidden at first, so finding it active later means the screen switched it on.
        note->SetActive(false);
        s.ui->rewindBtn = engine::Ref<SceneObject>(rewind);
        // The swap depends on the references added here. The success path test connects no network
        // either, yet sees Get More offered, because its screen has no note to put in the button's
        // place.
        s.ui->noAdNote = engine::Ref<SceneObject>(note);
        OrvGameBase::Events::InvokeEvent(EventName::LevelEnd, Arg());
        s.Settle();
        EXPECT_TRUE(s.success->ActiveSelf());
        EXPECT_EQ(note->ActiveSelf(), !connected);
        EXPECT_EQ(s.getMore->ActiveSelf(), connected);
        EXPECT_EQ(rewind->ActiveSelf(), connected);
        EXPECT_EQ(s.bar->ActiveSelf(), connected);
    }
}

// A zero bonus must not be taken for a reason to skip the screen: the balance stays at 7 and the
// label reads +0 instead of staying blank.
TEST(SuccessUI, NoCoinsCollectedPaysNothingButShowsTheScreen) {
    Screens s;
    GameLoop::SetCoin(7);
    GameLoop::CoinsCollectedInLevel = 0;
    GameLoop::CoinsEarnedInLevel = 0;
    OrvGameBase::Events::InvokeEvent(EventName::LevelEnd, Arg());
    s.Settle();
    EXPECT_TRUE(s.success->ActiveSelf());
    EXPECT_EQ(GameLoop::Coin(), 7);
    EXPECT_EQ(s.coins->GetText(), "+0");
}

TEST(SuccessUI, SecondLevelEndOrALaterFailIsIgnored) {
    Screens s;
    GameLoop::SetCoin(0);
    GameLoop::CoinsCollectedInLevel = 3;
    OrvGameBase::Events::InvokeEvent(EventName::LevelEnd, Arg());
    OrvGameBase::Events::InvokeEvent(EventName::LevelEnd, Arg());
    OrvGameBase::Events::InvokeEvent(EventName::LevelFail, Arg(1));
    s.Settle();
    // Three collected coins paid once. A second level end that got through would make this 6.
    EXPECT_EQ(GameLoop::Coin(), 3);
    EXPECT_TRUE(s.success->ActiveSelf());
    EXPECT_FALSE(s.fail->ActiveSelf());
    EXPECT_EQ(s.haptics->Count(HapticPattern::Success), 1);
}

TEST(SuccessUI, SilentSuccessRequestsTheAdAtOnceAndShowsNothing) {
    Screens s;
    s.ui->silentSuccess = true;
    GameLoop::SetCoin(0);
    GameLoop::CoinsCollectedInLevel = 3;
    OrvGameBase::Events::InvokeEvent(EventName::LevelEnd, Arg());
    // Read before any step, so the request cannot come from the delayed part. The same check after
    // settling shows that the delayed part does not add a second one.
    EXPECT_EQ(Ads::InterstitialPassCount, 1);  // at the moment of the level end
    s.Settle();
    EXPECT_EQ(Ads::InterstitialPassCount, 1);
    EXPECT_FALSE(s.success->ActiveSelf());
    EXPECT_EQ(GameLoop::Coin(), 0);
    EXPECT_EQ(s.haptics->Pulses().size(), 0u);
    EXPECT_TRUE(s.sounds.played.empty());
}

TEST(SuccessUI, PassWithoutUiShowsNoScreenRequestsNoAdButStillChecksTheReview) {
    // The won pass runs first and stores the pop-up flag. The lost pass still expects 0, which
    // holds because each pass has its own world and so its own preferences.
    for (bool won : {true, false}) {
        Screens s;
        GameLoop::PassWithoutUI = true;
        game::OrvRemoteConfig::RequestReviewLevel = 1;
        // Must follow the fixture, whose first frame overwrites this value with the current level.
        // At 2 it lies beyond the review level of 1 set above.
        SuccessUI::CurrentLoadedLevel = 2;
        OrvGameBase::Events::InvokeEvent(won ? EventName::LevelEnd : EventName::LevelFail, Arg());
        s.Settle();
        EXPECT_FALSE(s.success->ActiveSelf());
        EXPECT_FALSE(s.fail->ActiveSelf());
        EXPECT_EQ(Ads::InterstitialPassCount, 0);
        EXPECT_EQ(s.world.Rt().Prefs().GetInt("IsReviewPopUpShown", 0), won ? 1 : 0);
    }
}

TEST(SuccessUI, FailPathShowsRetryHidesTheHudAndNeitherPaysNorAsksForAnAd) {
    Screens s;
    GameLoop::SetCoin(5);
    GameLoop::CoinsCollectedInLevel = 4;
    testsupport::EventRecorder events;
    OrvGameBase::Events::InvokeEvent(EventName::LevelFail, Arg(1));
    // Twenty steps end inside the 0.5 s delay, so the fail screen is held back just as the success
    // screen is.
    s.world.Step(20);
    EXPECT_FALSE(s.fail->ActiveSelf());  // still within the delay
    s.Settle();
    EXPECT_TRUE(s.fail->ActiveSelf());
    EXPECT_FLOAT_EQ(Screens::Alpha(s.fail), 1.0f);
    EXPECT_FLOAT_EQ(Screens::Alpha(s.hud), 0.0f);
    EXPECT_FALSE(s.settings->ActiveSelf());
    EXPECT_FALSE(s.success->ActiveSelf());
    EXPECT_EQ(s.haptics->Count(HapticPattern::Failure), 1);
    EXPECT_EQ(GameLoop::Coin(), 5);
    EXPECT_EQ(Ads::InterstitialPassCount, 0);
    EXPECT_EQ(events.Count(EventName::SuccessUIShow), 0);
    ASSERT_EQ(s.sounds.played.size(), 1u);
    EXPECT_EQ(s.sounds.played[0].clip, "fail");
}

// With no group to fade, the whole head-up display object is switched off instead, so it
// disappears either way.
TEST(SuccessUI, HudWithoutCanvasGroupIsDeactivated) {
    Screens s;
    s.hud->GetComponent<CanvasGroup>()->SetEnabled(false);
    s.world.Rt().DestroyNow(s.hud->GetComponent<CanvasGroup>());
    OrvGameBase::Events::InvokeEvent(EventName::LevelFail, Arg(1));
    s.Settle();
    EXPECT_FALSE(s.hud->ActiveSelf());
}

TEST(SuccessUI, AdSafetyPanelCoversTheInterfaceWhileAnAdStopsTheGame) {
    Screens s;
    Ads::StopGame();
    EXPECT_TRUE(s.safety->ActiveSelf());
    // Being the last child puts the panel after all its siblings, including the one the fixture
    // created behind it.
    EXPECT_EQ(s.safety->SiblingIndex(), s.safety->Parent()->ChildCount() - 1);
    Ads::ResumeGame();
    EXPECT_FALSE(s.safety->ActiveSelf());
    // Enabled while an ad holds the game: shown at once.
    Ads::StopGame();
    s.ui->SetEnabled(false);
    // Hidden by hand while the component is disabled, so that only the enabling can bring it back.
    // This covers a screen that starts listening after the ad has already stopped the game and so
    // missed that moment.
    s.safety->SetActive(false);
    s.ui->SetEnabled(true);
    EXPECT_TRUE(s.safety->ActiveSelf());
    s.ui->AdResume();
    EXPECT_FALSE(s.safety->ActiveSelf());
    EXPECT_EQ(s.world.Rt().GetTime().scale, 1.0f);
}

// Uses a bare world because the fixture would already have run the first frame. The component has
// none of its references set here, so its start must cope with that too.
TEST(SuccessUI, FirstFrameRecordsTheLoadedLevelAndEndsTheRewind) {
    testsupport::TestWorld world;
    testsupport::SoundLog sounds;
    GameLoop::SetLevel(6);
    GameLoop::Rewind = true;
    SuccessUI::CurrentLoadedLevel = 0;
    world.Create("Screens")->AddComponent<SuccessUI>();
    // Adding the component leaves the flag alone; it is the first step that clears it. Code
    // running before that frame can still see that this load is a rewind.
    EXPECT_TRUE(GameLoop::Rewind);
    world.Step(1);
    EXPECT_EQ(SuccessUI::CurrentLoadedLevel, 6);
    EXPECT_FALSE(GameLoop::Rewind);
}

// The angle is folded into a distance from upright, so both sides of the bar pay alike: 350 and
// -10 both become 10 and land in x4. A band starts at its lower edge, so 6.3 is already x4, and
// 340.5 folds to exactly 19.5, the first angle of x2. The factor is 100 x (label number - 1).
TEST(SuccessUI, NeedleBandsAtTheirEdges) {
    struct Case {
        float z;
        const char* label;
        int factor;
    };
    const std::vector<Case> cases = {
        {0.0f, "GET x5", 400},   {6.29f, "GET x5", 400},  {6.3f, "GET x4", 300},
        {12.99f, "GET x4", 300}, {13.0f, "GET x3", 200},  {19.49f, "GET x3", 200},
        {19.5f, "GET x2", 100},  {90.0f, "GET x2", 100},  {350.0f, "GET x4", 300},
        {353.8f, "GET x5", 400}, {340.5f, "GET x2", 100}, {180.0f, "GET x2", 100},
        {-10.0f, "GET x4", 300},
    };
    for (const Case& c : cases) {
        const float a = SuccessUI::NeedleAngle(c.z);
        EXPECT_STREQ(SuccessUI::LabelFor(a), c.label) << c.z;
        EXPECT_EQ(SuccessUI::FactorFor(a), c.factor) << c.z;
    }
}

TEST(SuccessUI, LabelFollowsTheNeedleWhileTheButtonIsActive) {
    Screens s;
    s.needle->SetLocalEuler(engine::Vec3(0, 0, 350));
    s.world.Step(1);
    EXPECT_EQ(s.getText->GetText(), "");  // button not shown yet
    // The button is a child of the hidden success screen, so both objects are switched on to make
    // it truly visible.
    s.success->SetActive(true);
    s.getMore->SetActive(true);
    s.world.Step(1);
    EXPECT_EQ(s.getText->GetText(), "GET x4");
    s.needle->SetLocalEuler(engine::Vec3(0, 0, 25));
    s.world.Step(1);
    EXPECT_EQ(s.getText->GetText(), "GET x2");
}

TEST(SuccessUI, PayShownAtEachNeedleBandIsWhatATapThereGrants) {
    struct Case {
        float z;
        const char* label;
        const char* pay;
        int paid;
    };
    // coinMultiplyWithSomeGameShit is 2 on this screen; x5 (and the ends of its band, read
    // either side of upright) up to x2 at the bar's far end.
    const std::vector<Case> cases = {
        {0.0f, "GET x5", "+800 coins", 800},  {353.8f, "GET x5", "+800 coins", 800},
        {6.3f, "GET x4", "+600 coins", 600},  {350.0f, "GET x4", "+600 coins", 600},
        {13.0f, "GET x3", "+400 coins", 400}, {19.49f, "GET x3", "+400 coins", 400},
        {19.5f, "GET x2", "+200 coins", 200}, {332.0f, "GET x2", "+200 coins", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        Screens s;
        engine::TextLabel* pay =
            s.world.Create("Pay", s.getMore)->AddComponent<engine::TextLabel>();
        s.ui->payText = engine::Ref<engine::TextLabel>(pay);
        // Stands in for the scene's ad object, whose callbacks the test calls itself in place of a
        // network.
        Ads* ads = s.world.Create("Orv Extensions")->AddComponent<Ads>();
        GameLoop::SetCoin(50);
        s.needle->SetLocalEuler(engine::Vec3(0, 0, c.z));
        s.success->SetActive(true);
        s.getMore->SetActive(true);
        s.getMore->GetComponent<CanvasGroup>()->interactable = true;
        // Lets the frame update write the label and the pay line for this needle position before
        // the tap reads the same needle.
        s.world.Step(1);
        EXPECT_EQ(s.getText->GetText(), c.label);  // the label itself is unchanged
        EXPECT_EQ(pay->GetText(), c.pay);
        // The player taps with the needle where it was shown and watches the ad.
        s.ui->GetRewarded(0.0f);
        ads->OnRewardedSuccess();
        // The 50 coins held before are taken off, so the comparison is with the ad's payment
        // alone. At 332 degrees the needle is 28 from upright, which gives x2 and 2 x 100 = 200.
        EXPECT_EQ(GameLoop::Coin() - 50, c.paid);
    }
}

TEST(SuccessUI, PayLineFollowsTheNeedleAndGroupsThousands) {
    Screens s;
    engine::TextLabel* pay = s.world.Create("Pay", s.getMore)->AddComponent<engine::TextLabel>();
    s.ui->payText = engine::Ref<engine::TextLabel>(pay);
    s.ui->coinMultiplyWithSomeGameShit = 15;
    s.world.Step(1);
    EXPECT_EQ(pay->GetText(), "");  // nothing while the button is hidden
    s.success->SetActive(true);
    s.getMore->SetActive(true);
    s.world.Step(1);
    EXPECT_EQ(pay->GetText(), "+6,000 coins");  // upright: x5, 15 x 400
    s.needle->SetLocalEuler(engine::Vec3(0, 0, 25));
    s.world.Step(1);
    EXPECT_EQ(pay->GetText(), "+1,500 coins");
    // Even the smallest factor of 100 takes this product far beyond an int, so it is held at the
    // largest int value instead of wrapping to a negative amount.
    s.ui->coinMultiplyWithSomeGameShit = INT_MAX;  // clamped, as the reward is
    s.world.Step(1);
    EXPECT_EQ(pay->GetText(), "+2,147,483,647 coins");
    EXPECT_EQ(SuccessUI::SignedCoins(-1234), "-1,234");
    EXPECT_EQ(SuccessUI::SignedCoins(0), "+0");
}

TEST(SuccessUI, GetMoreRewardIsPaidOnceAfterTheRewardedAd) {
    Screens s;
    Ads* ads = s.world.Create("Orv Extensions")->AddComponent<Ads>();
    GameLoop::SetCoin(100);
    GameLoop::CoinsEarnedInLevel = 30;
    s.getMore->SetActive(true);
    s.getMore->GetComponent<CanvasGroup>()->interactable = true;
    // Fifteen degrees falls between 13 and 19.5, so the label is x3 and the factor 200.
    s.needle->SetLocalEuler(engine::Vec3(0, 0, 15));
    s.ui->GetRewarded(0.0f);
    EXPECT_EQ(s.ui->rewardedWaitingCoin, 400);  // 2 x 200
    EXPECT_FALSE(s.getMore->GetComponent<CanvasGroup>()->interactable);
    EXPECT_EQ(Ads::LastPlacement, SuccessUI::kGetMorePlacement);
    EXPECT_EQ(GameLoop::Coin(), 100);  // nothing before the ad
    // The amount is fixed by the first tap and the request is still open, so this call neither
    // starts another ad nor adds to the 400 waiting.
    s.ui->GetRewarded(0.0f);           // a second tap changes nothing
    s.world.Step(5);
    EXPECT_GT(s.bar->LocalScale().x, 1.0f);  // the bar pulses
    ads->OnRewardedSuccess();
    ads->OnRewardedSuccess();  // a repeated report pays nothing more
    EXPECT_EQ(GameLoop::Coin(), 500);
    EXPECT_TRUE(s.ui->RewardGranted());
    // The 30 earned during the level plus the 400 from the ad; the 100 held before the level is
    // not part of it.
    EXPECT_EQ(s.coins->GetText(), "+430");
    s.world.Step(30);
    EXPECT_FLOAT_EQ(s.bar->LocalScale().x, 1.0f);  // out and back
}

TEST(SuccessUI, GetMoreWithoutTheAdPaysNothingAndMayBeTriedAgain) {
    Screens s;
    Ads* ads = s.world.Create("Orv Extensions")->AddComponent<Ads>();
    GameLoop::SetCoin(100);
    s.getMore->SetActive(true);
    // The fixture left the button not interactable and the call is accepted all the same, so it is
    // not that flag that turns a tap away.
    s.ui->GetRewarded(0.0f);
    ads->OnRewardedCancelled();
    EXPECT_EQ(GameLoop::Coin(), 100);
    // Cancelling has to give the button back, or the player could not try again.
    EXPECT_TRUE(s.getMore->GetComponent<CanvasGroup>()->interactable);
    s.ui->GetRewarded(0.0f);
    ads->OnRewardedSuccess();
    EXPECT_EQ(GameLoop::Coin(), 900);  // 2 x 400 with the needle upright
}

// The group is optional for the button. Its absence is logged, the button is still shown, and the
// guard against a second tap has to work without a group to disable.
TEST(SuccessUI, GetMoreButtonWithoutCanvasGroupStillShowsAndPaysOnce) {
    Screens s(false);
    Ads* ads = s.world.Create("Orv Extensions")->AddComponent<Ads>();
    GameLoop::SetCoin(0);
    OrvGameBase::Events::InvokeEvent(EventName::LevelEnd, Arg());
    s.Settle();
    EXPECT_TRUE(s.getMore->ActiveSelf());
    bool logged = false;
    for (const auto& l : s.world.Log().Lines())
        logged = logged || l.find("has no CanvasGroup") != std::string::npos;
    EXPECT_TRUE(logged);
    s.ui->GetRewarded(0.0f);
    s.ui->GetRewarded(0.0f);
    ads->OnRewardedSuccess();
    // One payment of 2 x 400. The level end before it adds nothing, since no coins were collected.
    EXPECT_EQ(GameLoop::Coin(), 800);
}

TEST(SuccessUI, GetMoreWithoutANeedleIsSkipped) {
    Screens s;
    s.ui->tapTimingIndicator.Reset();
    s.getMore->SetActive(true);
    // The frame update reads the needle as well, so it has to tolerate the missing reference just
    // like the tap.
    s.world.Step(2);
    s.ui->GetRewarded(0.0f);
    EXPECT_EQ(s.ui->rewardedWaitingCoin, 0);
    // No placement was recorded, so the call gave up before asking for an ad. The player is not
    // made to watch one that could pay nothing.
    EXPECT_FALSE(Ads::LastPlacement.has_value());
}

// The replay depends on the ad's result. After a failure the rewind flag stays down, no scene load
// is queued and the level number is unchanged, so the player is still on the success screen.
TEST(SuccessUI, RewindWhoseAdFailsLeavesTheScreen) {
    Screens s;
    Ads* ads = s.world.Create("Orv Extensions")->AddComponent<Ads>();
    GameLoop::SetLevel(4);
    OrvGameBase::Events::InvokeEvent(EventName::LevelEnd, Arg());
    s.Settle();
    s.ui->Rewind();
    EXPECT_EQ(Ads::LastPlacement, "rewind");
    ads->OnRewardedFailed();
    EXPECT_FALSE(GameLoop::Rewind);
    EXPECT_FALSE(s.world.Rt().HasPendingSceneLoad());
    EXPECT_TRUE(s.success->ActiveSelf());
    EXPECT_EQ(GameLoop::Level(), 4);
}

TEST(SuccessUI, HideSuccessFadesOutAfterTheWait) {
    Screens s;
    OrvGameBase::Events::InvokeEvent(EventName::LevelEnd, Arg());
    s.Settle();
    s.ui->HideSuccessUICustomCall();
    // Touches are let through at once, although the screen stays fully opaque during the wait, so
    // its buttons cannot be pressed while it is on its way out.
    EXPECT_FALSE(s.success->GetComponent<CanvasGroup>()->blocksRaycasts);
    s.world.Step(6);
    EXPECT_FLOAT_EQ(Screens::Alpha(s.success), 1.0f);  // waiting 0.2 s
    s.world.Step(30);
    EXPECT_FLOAT_EQ(Screens::Alpha(s.success), 0.0f);
    // Hiding ends at zero alpha and leaves the object active, so code that asks whether the screen
    // is visible must look at the alpha and not at the active flag.
    EXPECT_TRUE(s.success->ActiveSelf());
}

}  // namespace
