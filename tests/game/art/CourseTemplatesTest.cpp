// The course's templates and art, loaded from the game's assets folder the way the levels load
// them: hazards and gates have their trigger volumes and components wired, everything they draw
// names a mesh and a material that exist, and every mask carries its level and its badge.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/MaterialDefinition.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralAssets.h"
#include "engine/scene/AssetFolder.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/GameTypes.h"
#include "game/art/CourseArt.h"
#include "game/course/BadgeDistanceScale.h"
#include "game/course/Cutter.h"
#include "game/course/MaskFixer.h"
#include "game/course/MaskLevelBG.h"
#include "game/course/MaskLevelController.h"
#include "game/course/MaskLevelText.h"
#include "game/course/MaskMelter.h"
#include "game/course/MaskMerge.h"
#include "game/course/OrvEventTrigger.h"
#include "game/course/PunchBagAnimator.h"
#include "game/course/SawAnimator.h"
#include "game/mask/AutoIndex.h"
#include "game/mask/Collectable.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::SceneObject;

// Sets up a world that loads templates by path and collects the defined material names, against
// which the tests check what the templates draw.
class CourseTemplates : public ::testing::Test {
protected:
    void SetUp() override {
        game::RegisterGameTypes();
        assets_ = std::make_shared<engine::AssetFolder>(MASKRUN_ASSETS_DIR);
        // The loader has to be installed before the first Instantiate below, which names its
        // template only by path. The loader and the animation system share one assets folder.
        engine::SceneLoader(assets_).Install(world_.Rt());
        world_.Rt().Service<engine::AnimationSystem>().SetAssets(assets_);
        // These two templates are instantiated for their MaterialDefinition components. A material
        // defined in some other template is unknown to ExpectDrawable until that template is added
        // to this list.
        for (const char* defs :
             {"templates/ArtMaterials.template", "templates/course/CourseMaterials.template"}) {
            SceneObject* o = world_.Rt().Instantiate(engine::AssetRef{defs});
            for (auto* d : o->GetComponents<engine::MaterialDefinition>())
                materials_.insert(d->name);
        }
    }

    // Steps the world twice so that the components have had frames to run before a test looks at
    // them; the badge text, for one, is only checked after that. The object stays in the world
    // until the caller destroys it.
    SceneObject* Make(const std::string& path) {
        SceneObject* o = world_.Rt().Instantiate(engine::AssetRef{path});
        world_.Step(2);
        return o;
    }

    // Every renderer under `root` draws a known mesh in a defined material.
    void ExpectDrawable(SceneObject* root) {
        // Counted because the loop passes without checking anything when no renderer is found.
        int renderers = 0;
        for (auto* r : root->GetComponentsInChildren<engine::MeshRenderer>(true)) {
            SCOPED_TRACE(r->Owner()->Name());
            engine::PrimitiveType primitive;
            // A mesh name may be a built-in primitive or a registered procedural mesh.
            // ParsePrimitive needs somewhere to put its result, but only its success matters here.
            EXPECT_TRUE(engine::Mesh::ParsePrimitive(r->mesh, primitive) ||
                        engine::ProceduralAssets::HasMesh(r->mesh))
                << r->mesh;
            // A misspelt material name in a template fails here, with the name in the message and
            // the renderer's object in the trace.
            EXPECT_TRUE(materials_.count(r->material)) << r->material;
            ++renderers;
        }
        // Asks for at least four renderers, so a template that has lost most of its parts does not
        // pass.
        EXPECT_GT(renderers, 3);
    }

    std::shared_ptr<engine::AssetFolder> assets_;
    testsupport::TestWorld world_;
    std::set<std::string> materials_;
};

TEST_F(CourseTemplates, CuttersMeltersAndGatesStandOnTriggerVolumes) {
    struct Case {
        const char* path;
        // A plain function pointer is enough because the lambdas below capture nothing. It
        // receives the root of the template.
        bool (*wired)(SceneObject*);
    };
    const Case cases[] = {
        {"templates/course/CutterGate.template",
         [](SceneObject* o) { return o->GetComponent<game::Cutter>()->drop; }},
        {"templates/course/CutterBump.template",
         [](SceneObject* o) { return !o->GetComponent<game::Cutter>()->drop; }},
        {"templates/course/Melter.template",
         [](SceneObject* o) { return o->GetComponent<game::MaskMelter>() != nullptr; }},
        {"templates/course/FixGate.template",
         [](SceneObject* o) {
             // Each list is tested for being empty before its first entry is read, and that entry
             // must refer to a live object.
             auto* f = o->GetComponent<game::MaskFixer>();
             return f->fixerType == game::FixerType::Fix && !f->activateOnTrigger.empty() &&
                    f->activateOnTrigger[0].IsAlive() && !f->deactivateOnTrigger.empty() &&
                    f->deactivateOnTrigger[0].IsAlive();
         }},
        {"templates/course/ColorGate.template",
         [](SceneObject* o) {
             // IsAlive comes before the uses of colorChanger, so the later conditions only follow
             // a live reference. The carrier must be inactive, have index -1 and sit below the
             // gate's own root.
             auto* f = o->GetComponent<game::MaskFixer>();
             // The carrier is part of the gate and never picked up.
             return f->fixerType == game::FixerType::SetColor && !f->randomIndex.empty() &&
                    !f->randomColors.empty() && f->colorChanger.IsAlive() &&
                    f->colorChanger->index == -1 && !f->colorChanger->Owner()->ActiveSelf() &&
                    f->colorChanger->Owner()->IsDescendantOf(o);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        SceneObject* o = Make(c.path);
        ASSERT_NE(o, nullptr);
        // GetComponent is asked on the root, so the trigger volume must be there together with the
        // component that reacts to it, not on a child.
        auto* trigger = o->GetComponent<engine::Collider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->isTrigger);
        EXPECT_TRUE(c.wired(o));
        ExpectDrawable(o);
    }
}

TEST_F(CourseTemplates, SawAndPunchBagCarryAVectorKnockOffOnTheirMovingPart) {
    for (const char* path :
         {"templates/course/Saw.template", "templates/course/PunchBag.template"}) {
        SCOPED_TRACE(path);
        SceneObject* root = Make(path);
        ASSERT_NE(root, nullptr);
        auto triggers = root->GetComponentsInChildren<game::OrvEventTrigger>();
        // Exactly one is required: the rest of the test looks at the first trigger only, and a
        // second would go unchecked.
        ASSERT_EQ(triggers.size(), 1u);
        game::OrvEventTrigger* t = triggers[0];
        // The event and the parameter type are checked together, as the knock-off needs both: the
        // event to raise and a vector to send with it.
        EXPECT_EQ(t->onTriggerEvent, OrvGameBase::EventName::RemoveMaskParts);
        EXPECT_EQ(t->paramType, game::ParamType::Vector);
        // It must stay to hit every mask that passes.
        EXPECT_FALSE(t->destroyOnTrigger);
        SceneObject* moving = t->Owner();
        // One check serves both templates: either animator will do, but it must share its object
        // with the trigger so that the volume moves with the part.
        EXPECT_TRUE(moving->GetComponent<game::SawAnimator>() ||
                    moving->GetComponent<game::PunchBagAnimator>());
        auto* collider = moving->GetComponent<engine::Collider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_TRUE(collider->isTrigger);
        // The moving part turns and slides, not the template's root.
        EXPECT_NE(moving, root);
        ExpectDrawable(root);
    }
}

TEST_F(CourseTemplates, EveryMaskHasALevelAMergeAndABadge) {
    struct Case {
        const char* path;
        // True only for the mask the player runs with; it decides the expected isPlayer flags and
        // whether the badge grows with distance.
        bool runner;
        const char* tag;
    };
    const Case cases[] = {{"templates/Mask.template", true, "Player"},
                          {"templates/CourseMask.template", false, "Player"},
                          {"templates/course/MergeMask.template", false, "Collectable"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        SceneObject* mask = Make(c.path);
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(mask->Tag(), c.tag);
        auto* level = mask->GetComponent<game::MaskLevelController>();
        auto* merge = mask->GetComponent<game::MaskMerge>();
        ASSERT_TRUE(level && merge);
        EXPECT_EQ(level->isPlayer, c.runner);
        EXPECT_EQ(merge->isPlayer, c.runner);
        if (std::string(c.tag) == "Collectable") {
            // A mask to merge with is never taken into the column.
            ASSERT_NE(mask->GetComponent<game::Collectable>(), nullptr);
            // The component has to be present but switched off, so both its existence and its
            // state are checked.
            EXPECT_FALSE(mask->GetComponent<game::Collectable>()->Enabled());
        }
        const auto* index = mask->GetComponent<game::AutoIndex>();
        auto bgs = mask->GetComponentsInChildren<game::MaskLevelBG>();
        auto texts = mask->GetComponentsInChildren<game::MaskLevelText>();
        ASSERT_EQ(bgs.size(), 1u);
        ASSERT_EQ(texts.size(), 1u);
        // The plate and the label must point to the AutoIndex of this very mask; with another one
        // they would follow a different mask's level.
        EXPECT_EQ(bgs[0]->autoIndexer.Get(), index);
        EXPECT_EQ(texts[0]->autoIndexer.Get(), index);
        auto* canvas = bgs[0]->GetComponent<engine::Canvas>();
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->renderMode, engine::CanvasMode::WorldSpace);
        ASSERT_NE(bgs[0]->GetComponent<engine::Image>(), nullptr);
        EXPECT_EQ(bgs[0]->GetComponent<engine::Image>()->texture, game::CourseArt::kBadgePlate);
        // Above the mask, and the label says the starting level once the frame is over.
        EXPECT_GT(bgs[0]->Owner()->Position().y, mask->Position().y + 1.0f);
        ASSERT_NE(texts[0]->levelText.Get(), nullptr);
        EXPECT_EQ(texts[0]->levelText->text, "Lv 1");
        EXPECT_EQ(bgs[0]->GetComponent<engine::Image>()->color, bgs[0]->lowerColor);
        // A course mask's badge keeps its number legible far ahead; the runner's is always near.
        const auto* grow = bgs[0]->GetComponent<game::BadgeDistanceScale>();
        // Holds in both directions: the course masks must have the component and the runner must
        // not.
        EXPECT_EQ(grow != nullptr, !c.runner);
        if (grow) {
            EXPECT_GT(grow->minScreenHeight, 0.0f);
            EXPECT_GT(grow->maxScale, 1.0f);
        }
        // The next case uses the same world, so this mask is removed first and the two do not meet
        // there.
        world_.Rt().DestroyNow(mask);
    }
}

TEST(CourseArt, MeshesAndTexturesAreWellFormed) {
    for (const auto& make :
         {&game::CourseArt::SawBlade, &game::CourseArt::CutterBlade, &game::CourseArt::GooPuddle}) {
        const auto mesh = make();
        ASSERT_NE(mesh, nullptr);
        EXPECT_NO_THROW(mesh->Validate());
        // A plain box has 12 triangles, so the mesh must be more than that.
        EXPECT_GT(mesh->TriangleCount(), 12u);
        // About a unit across, as the templates scale them.
        float extent = 0.0f;
        // Takes the largest distance from the origin along x or z and ignores the height. It is a
        // half width: the limits 0.45 and 0.7 stand for about 0.9 to 1.4 units across.
        for (const auto& p : mesh->positions)
            extent = std::max({extent, std::abs(p.x), std::abs(p.z)});
        EXPECT_GT(extent, 0.45f);
        EXPECT_LT(extent, 0.7f);
    }
    const auto plate = game::CourseArt::BadgePlate();
    // Four bytes per pixel with alpha last, so byte 3 is the alpha of the first pixel, a corner.
    ASSERT_EQ(plate.rgba.size(), static_cast<size_t>(plate.width * plate.height * 4));
    // Rounded: the corner is clear, the middle solid.
    EXPECT_EQ(plate.rgba[3], 0);
    // Row times width plus column gives the pixel, times 4 its first byte. In an 8 by 8 image that
    // is (4 * 8 + 4) * 4 = 144, with the alpha at 147.
    const size_t middle =
        (static_cast<size_t>(plate.height / 2) * plate.width + plate.width / 2) * 4;
    EXPECT_EQ(plate.rgba[middle + 3], 255);
    // Red and white both have 255 in the red channel, so the loop collects the green byte at i +
    // 1, which is 0 in a red stripe and 255 in a white one.
    const auto stripes = game::CourseArt::Stripes(255, 0, 0, 255, 255, 255);
    std::set<int> reds;
    for (size_t i = 0; i < stripes.rgba.size(); i += 4)
        reds.insert(stripes.rgba[i + 1]);
    // Both colours must occur and nothing between them, so the stripes have hard edges.
    EXPECT_EQ(reds, (std::set<int>{0, 255}));
}

}  // namespace
