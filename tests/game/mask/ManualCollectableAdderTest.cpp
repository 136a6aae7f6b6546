/*
 * Checks how a mask is dressed from a hand-filled list of template pieces: each valid piece is
 * announced once through AddCollactableToStack with the mask's number as its carrier, while the
 * displays have their pick-up animations switched off. The fixture puts a recording listener into
 * the world before a mask exists; each test then builds a mask, fills the list, steps the world
 * and reads the record. An empty entry and a mask without a number are checked through the world's
 * log.
 */
#include "game/mask/ManualCollectableAdder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "framework/Events.h"
#include "game/mask/AutoIndex.h"
#include "game/mask/Collectable.h"
#include "game/mask/MaskAnimator.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::SceneObject;
using game::Collectable;
using game::CollectableType;
using game::MaskAnimator;
using OrvGameBase::EventName;

// Records each announcement with the carrier it named and whether the mask's displays were
// allowed to play their pick-up animations at that moment.
class DressingLog final : public OrvGameBase::ScriptBase {
public:
    // The carrier and the flags are copied during the announcement, because the pieces and
    // displays can change afterwards: the flags read false here and true after the frame.
    struct Entry {
        const Collectable* piece;
        int carrier;
        std::vector<bool> playAnimator;
    };
    std::vector<Entry> seen;
    std::vector<MaskAnimator*> displays;
    void OnEnabled() override {
        AddEvent(EventName::AddCollactableToStack, ORV_LISTENER(&DressingLog::Record));
    }
    void Record(const engine::Arg& arg) {
        const Collectable* c = arg.AsComponent<Collectable>().Get();
        // An argument that holds no Collectable is not recorded, so the sizes checked below count
        // pieces.
        if (!c) return;
        Entry e{c, c->colliderAutoIndex, {}};
        for (MaskAnimator* d : displays)
            e.playAnimator.push_back(d->playAnimator);
        seen.push_back(e);
    }
};

class Dressing : public ::testing::Test {
protected:
    Dressing() {
        // Count is static and outlives a test; resetting it keeps mask numbers independent of the
        // order in which tests run.
        game::AutoIndex::Count = 0;
        log = world.Create("listeners")->AddComponent<DressingLog>();
    }
    Collectable* Template(CollectableType type, int index) {
        SceneObject* o = world.Create(std::string("template ") + std::to_string(index));
        auto* c = o->AddComponent<Collectable>();
        c->collectableType = type;
        c->index = index;
        return c;
    }
    testsupport::TestWorld world;
    DressingLog* log = nullptr;
};

TEST_F(Dressing, AnnouncesEveryPieceToItsMaskAfterTheFirstFrameWithoutAnimations) {
    game::AutoIndex::Count = 5;
    SceneObject* mask = world.Create("mask");
    mask->AddComponent<game::AutoIndex>();  // number 5
    auto* first = mask->AddComponent<MaskAnimator>();
    auto* second = mask->AddComponent<MaskAnimator>();
    log->displays = {first, second};
    auto* adder = mask->AddComponent<game::ManualCollectableAdder>();

    SceneObject* body = world.Create("flash target");
    auto* renderer = body->AddComponent<engine::MeshRenderer>();
    renderer->material = "Dressing.default";
    Collectable* eyes = Template(CollectableType::Eyes, 2);
    // These settings ask for destruction, disabling and a flash on collection, so the checks at
    // the end would notice if dressing treated the templates as collected.
    eyes->destroyOnCollect = true;
    eyes->disableOnCollect = true;
    eyes->meshEffect = engine::Ref<engine::MeshRenderer>(renderer);
    eyes->materialEffect = "Dressing.flash";
    Collectable* hat = Template(CollectableType::Hat, 1);
    adder->collectables = {engine::Ref<Collectable>(eyes), engine::Ref<Collectable>(hat)};

    // The list is filled after the component was added, so the announcement has to wait for the
    // frame.
    EXPECT_TRUE(log->seen.empty());
    world.Step(1);
    ASSERT_EQ(log->seen.size(), 2u);
    EXPECT_EQ(log->seen[0].piece, eyes);
    EXPECT_EQ(log->seen[1].piece, hat);
    for (const auto& e : log->seen) {
        EXPECT_EQ(e.carrier, 5);
        EXPECT_EQ(e.playAnimator, (std::vector<bool>{false, false}));
    }
    // The flags are switched back on after dressing, so later pick-ups animate again.
    EXPECT_TRUE(first->playAnimator);
    EXPECT_TRUE(second->playAnimator);

    // The templates stay as they are: not destroyed, not disabled, not flashed.
    world.Step(2);
    EXPECT_FALSE(eyes->Owner()->IsDestroyed());
    EXPECT_TRUE(eyes->Enabled());
    EXPECT_EQ(renderer->SharedMaterial(), engine::Material::Shared("Dressing.default"));
    EXPECT_EQ(log->seen.size(), 2u);  // dressed once
}

TEST_F(Dressing, EmptyEntryIsReportedAndSkipped) {
    SceneObject* mask = world.Create("Runner Mask");
    mask->AddComponent<game::AutoIndex>();
    auto* adder = mask->AddComponent<game::ManualCollectableAdder>();
    Collectable* hat = Template(CollectableType::Hat, 1);
    // The empty reference comes first, so the hat is announced only if the loop carries on past
    // it.
    adder->collectables = {engine::Ref<Collectable>(), engine::Ref<Collectable>(hat)};
    world.Step(1);
    ASSERT_EQ(log->seen.size(), 1u);
    EXPECT_EQ(log->seen[0].piece, hat);
    EXPECT_TRUE(world.Log().Contains("'Runner Mask': field 'collectables': element 0 is empty"));
}

TEST_F(Dressing, MaskWithoutNumberIsReportedAndNotDressed) {
    SceneObject* mask = world.Create("Course Mask");
    auto* adder = mask->AddComponent<game::ManualCollectableAdder>();
    Collectable* hat = Template(CollectableType::Hat, 1);
    // A value of 3 shows whether the carrier was overwritten before the missing number was
    // noticed.
    hat->colliderAutoIndex = 3;
    adder->collectables = {engine::Ref<Collectable>(hat)};
    world.Step(1);
    EXPECT_TRUE(log->seen.empty());
    EXPECT_EQ(hat->colliderAutoIndex, 3);
    EXPECT_TRUE(world.Log().Contains("'Course Mask': no AutoIndex"));
}

}  // namespace
