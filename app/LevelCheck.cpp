#include "app/LevelCheck.h"

#include "app/ContrastCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MaterialDefinition.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetFolder.h"
#include "engine/scene/SceneLoader.h"
#include "framework/TimeController.h"
#include "framework/TouchController.h"
#include "game/course/Cutter.h"
#include "game/course/Dollars.h"
#include "game/course/FinishLine.h"
#include "game/course/MannequinLevelEnd.h"
#include "game/course/MaskFixer.h"
#include "game/course/MaskLevelController.h"
#include "game/course/MaskMelter.h"
#include "game/course/MaskSeller.h"
#include "game/course/PunchBagAnimator.h"
#include "game/course/SawAnimator.h"
#include "game/course/TowerFinish.h"
#include "game/flow/GameLoop.h"
#include "game/mask/Collectable.h"
#include "game/mask/HairRobotCustomCode.h"

namespace app {

namespace {

// The runner steers between x = -2 and 2 and is about this wide on each side of its centre: a
// solid box that leaves less free width than that cannot be passed.
constexpr float kLaneHalfWidth = 2.0f;
// Passing a box takes twice this, 0.6 of free width, on one side of it.
constexpr float kRunnerHalfWidth = 0.3f;
// Boxes that lie wholly below the runner's feet (ground) or above its head (arches) let it by.
constexpr float kRunnerBottom = 0.1f;
constexpr float kRunnerTop = 1.5f;

// Reduces a scene path to the bare name that the exclusion list is compared with:
// "levels/v1.2/Level_3.scene" gives "Level_3". The folder goes first, so a dot in a folder name
// cannot cut the result short.
std::string NameOf(const std::string& path) {
    std::string name = path;
    if (auto slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
    if (auto dot = name.rfind('.'); dot != std::string::npos) name = name.substr(0, dot);
    return name;
}

// Starts inside out, with min above max, so the first corner merged in sets both ends.
struct Box {
    engine::Vec3 min{std::numeric_limits<float>::max()};
    engine::Vec3 max{std::numeric_limits<float>::lowest()};
};

// The world-space bounds of a box collider (its corners through the object's pose).
Box BoundsOf(const engine::BoxCollider& c) {
    const engine::SceneObject& o = *c.Owner();
    const engine::Vec3 scale = o.LossyScale();
    const engine::Quat rotation = o.Rotation();
    const engine::Vec3 position = o.Position();
    Box b;
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of the counter pick the side on each axis: corner 5 (binary 101) is +x,
        // -y, +z.
        const engine::Vec3 sign(corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f,
                                corner & 4 ? 1.0f : -1.0f);
        // Scale applies to the centre offset as well as the size, and before the rotation. The
        // result is axis-aligned, so a turned box gets wider bounds: a 2 by 2 base turned 45
        // degrees about y spans about 2.83 in x and z.
        const engine::Vec3 local = (c.center + 0.5f * c.size * sign) * scale;
        const engine::Vec3 world = position + rotation * local;
        b.min = glm::min(b.min, world);
        b.max = glm::max(b.max, world);
    }
    return b;
}

// True for the root itself as well as for anything below it, found by walking up the parents.
bool Within(const engine::SceneObject* o, const engine::SceneObject* root) {
    for (; o; o = o->Parent())
        if (o == root) return true;
    return false;
}

template <class T>
std::vector<T*> AllOf(engine::Runtime& rt) {
    std::vector<T*> out;
    for (engine::SceneObject* o : rt.AllObjects())
        for (T* t : o->GetComponents<T>())
            out.push_back(t);
    return out;
}

// Adds nothing when exactly one T exists. The fallback object only gives the message for a missing
// component a place to point at; when it is null the message names the scene.
template <class T>
void ExpectOne(engine::Runtime& rt, const std::string& file, const char* type,
               engine::SceneObject* fallback, std::vector<std::string>& problems) {
    const std::vector<T*> found = AllOf<T>(rt);
    if (found.size() == 1) return;
    if (found.empty()) {
        const std::string where =
            fallback ? "object '" + fallback->Name() + "': " : std::string("scene: ");
        problems.push_back(file + ": " + where + "field 'components': no " + type +
                           " in the scene (a level needs exactly one)");
        return;
    }
    // The first one found counts as the legitimate one, so three components give two lines.
    for (size_t i = 1; i < found.size(); ++i)
        problems.push_back(file + ": object '" + found[i]->Owner()->Name() + "': component '" +
                           type + "': a second " + type +
                           " (a level needs exactly one; the "
                           "first is on '" +
                           found[0]->Owner()->Name() + "')");
}

// The first seconds of a level: what lies within this distance of the runner's start (10 s at
// the runner's 7 m/s).
constexpr float kOpeningMetres = 70.0f;
// A scenery style comes back after this many other levels at the soonest.
constexpr int kStyleSpacing = 4;
// Names the level's scenery style: an object called "Scenery: STYLE".
constexpr std::string_view kStylePrefix = "Scenery: ";

// What a level is, beyond each scene on its own: how it opens, its scenery style.
struct LevelFacts {
    std::string file;
    std::string opening;        // its first elements in order, e.g. "pieces M, saw L, bills R"
    std::string openingObject;  // the first of them, to name in a problem
    std::string style;          // empty: the scene names none
    std::string styleObject;
};

std::string Side(float x) {
    return x < -0.5f ? "L" : x > 0.5f ? "R" : "M";
}

// The course elements of the opening, in order along the run, as "kind side"; a run of the same
// element in the same lane counts once (five pieces in the middle open as one piece does).
void DescribeOpening(engine::Runtime& rt, float startZ, LevelFacts& facts) {
    struct Element {
        float z;
        std::string what;
        std::string object;
    };
    std::vector<Element> found;
    auto add = [&](engine::SceneObject* o, const std::string& kind, bool spans) {
        if (!o->ActiveInScene()) return;
        const engine::Vec3 p = o->Position();
        if (p.z < startZ || p.z >= startZ + kOpeningMetres) return;
        found.push_back({p.z, kind + " " + (spans ? std::string("across") : Side(p.x)), o->Name()});
    };
    for (auto* c : rt.FindComponents<game::MaskLevelController>())
        if (!c->isPlayer) add(c->Owner(), "mask", false);
    for (auto* c : rt.FindComponents<game::Collectable>()) {
        if (c->Owner()->GetComponent<game::MaskLevelController>()) continue;
        if (c->collectableType == game::CollectableType::Mask) continue;
        add(c->Owner(), "piece", false);
    }
    for (auto* c : rt.FindComponents<game::Dollars>())
        add(c->Owner(), "bills", false);
    for (auto* c : rt.FindComponents<game::SawAnimator>())
        add(c->Owner(), "saw", false);
    for (auto* c : rt.FindComponents<game::PunchBagAnimator>())
        add(c->Owner(), "bag", false);
    for (auto* c : rt.FindComponents<game::MaskMelter>())
        add(c->Owner(), "melter", false);
    for (auto* c : rt.FindComponents<game::MaskSeller>())
        add(c->Owner(), "seller", false);
    for (auto* c : rt.FindComponents<game::Cutter>())
        add(c->Owner(), c->drop ? "cutter" : "bumper", !c->drop);
    for (auto* c : rt.FindComponents<game::MaskFixer>())
        add(c->Owner(), "gate", true);
    for (auto* c : rt.FindComponents<game::HairRobotCustomCode>())
        add(c->Owner(), "robot", false);
    std::stable_sort(found.begin(), found.end(),
                     [](const Element& a, const Element& b) { return a.z < b.z; });
    std::string last;
    for (const Element& e : found) {
        if (e.what == last) continue;
        last = e.what;
        if (facts.opening.empty()) facts.openingObject = e.object;
        facts.opening += (facts.opening.empty() ? "" : ", ") + e.what;
    }
}

// Every place along the run must leave the runner a way past the hazards that stand there
// together: the lane hazards (dropping cutters, melters, punch bags, saws at the ends of their
// slide) side by side must not close the track.
void CheckHazardsLeaveAWay(engine::Runtime& rt, const std::string& file,
                           std::vector<std::string>& problems) {
    struct Footprint {
        Box box;
        std::string object;
        const engine::SceneObject* owner;
    };
    std::vector<Footprint> hazards;
    auto boxOf = [&](engine::SceneObject* o) {
        if (!o->ActiveInScene()) return;
        for (engine::BoxCollider* c : o->GetComponents<engine::BoxCollider>())
            hazards.push_back({BoundsOf(*c), o->Name(), o});
    };
    for (auto* c : rt.FindComponents<game::Cutter>())
        if (c->drop) boxOf(c->Owner());
    for (auto* c : rt.FindComponents<game::MaskMelter>())
        boxOf(c->Owner());
    for (auto* c : rt.FindComponents<game::PunchBagAnimator>())
        boxOf(c->Owner());
    for (auto* c : rt.FindComponents<game::SawAnimator>()) {
        engine::SceneObject* o = c->Owner();
        const auto* sphere = o->GetComponent<engine::SphereCollider>();
        if (!o->ActiveInScene() || !sphere) continue;
        // The blade slides along its parent's x, from -limit to limit.
        const engine::Vec3 p = o->Parent() ? o->Parent()->Position() : o->Position();
        const float reach = c->limit + sphere->radius;
        Box b;
        b.min = engine::Vec3(p.x - reach, 0.0f, o->Position().z - sphere->radius);
        b.max = engine::Vec3(p.x + reach, 2.0f, o->Position().z + sphere->radius);
        hazards.push_back({b, o->Name(), o});
    }
    std::set<const engine::SceneObject*> reported;
    for (const Footprint& h : hazards) {
        // The hazards that stand beside this one somewhere along its length, and the widest gap
        // they leave in the lane.
        std::vector<std::pair<float, float>> covered;
        std::string with;
        std::vector<const engine::SceneObject*> group;
        for (const Footprint& other : hazards) {
            if (other.box.max.z < h.box.min.z || other.box.min.z > h.box.max.z) continue;
            covered.emplace_back(other.box.min.x, other.box.max.x);
            if (&other == &h) continue;
            with += (with.empty() ? "" : ", ") + std::string("'") + other.object + "'";
            group.push_back(other.owner);
        }
        std::sort(covered.begin(), covered.end());
        float free = 0.0f, edge = -kLaneHalfWidth;
        for (const auto& [from, to] : covered) {
            free = std::max(free, std::min(from, kLaneHalfWidth) - edge);
            edge = std::max(edge, to);
        }
        free = std::max(free, kLaneHalfWidth - edge);
        if (free >= 2.0f * kRunnerHalfWidth || !reported.insert(h.owner).second) continue;
        // One line for the hazards that close the track together.
        for (const engine::SceneObject* other : group)
            reported.insert(other);
        char where[96];
        std::snprintf(where, sizeof where, "at z %.1f the hazards leave %.1f m of the track free",
                      0.5f * (h.box.min.z + h.box.max.z), std::max(free, 0.0f));
        problems.push_back(file + ": object '" + h.object + "': field 'position': " + where +
                           (with.empty() ? std::string() : " (with " + with + ")") +
                           ": the finish cannot be reached (leave a lane free)");
    }
}

void CheckLevel(engine::Runtime& rt, const std::string& file, std::vector<std::string>& problems,
                LevelFacts& facts) {
    const std::vector<game::GameLoop*> loops = AllOf<game::GameLoop>(rt);
    engine::SceneObject* loopObject = loops.empty() ? nullptr : loops.front()->Owner();
    ExpectOne<game::GameLoop>(rt, file, "GameLoop", loopObject, problems);
    ExpectOne<OrvGameBase::TouchController>(rt, file, "TouchController", loopObject, problems);
    ExpectOne<OrvGameBase::TimeController>(rt, file, "TimeController", loopObject, problems);

    engine::SceneObject* runner = rt.FindWithTag("Runner");
    float finishZ = std::numeric_limits<float>::lowest();
    for (auto* f : AllOf<game::FinishLine>(rt))
        finishZ = std::max(finishZ, f->Owner()->Position().z);
    if (finishZ == std::numeric_limits<float>::lowest()) {
        for (auto* f : AllOf<game::MannequinLevelEnd>(rt))
            finishZ = std::max(finishZ, f->Owner()->Position().z);
        for (auto* f : AllOf<game::TowerFinish>(rt))
            finishZ = std::max(finishZ, f->Owner()->Position().z);
    }
    if (runner && finishZ == std::numeric_limits<float>::lowest())
        problems.push_back(file + ": object '" + runner->Name() +
                           "': field 'position': no finish line or level end ahead of the "
                           "runner: the level cannot be won");
    for (engine::SceneObject* o : rt.AllObjects()) {
        const std::string& name = o->Name();
        if (name.rfind(kStylePrefix, 0) != 0) continue;
        facts.style = name.substr(kStylePrefix.size());
        facts.styleObject = name;
    }
    if (!runner || finishZ == std::numeric_limits<float>::lowest()) return;
    const float startZ = runner->Position().z;
    DescribeOpening(rt, startZ, facts);
    CheckHazardsLeaveAWay(rt, file, problems);
    for (engine::BoxCollider* c : AllOf<engine::BoxCollider>(rt)) {
        engine::SceneObject* o = c->Owner();
        if (c->isTrigger || !c->Enabled() || !o->ActiveInScene() || Within(o, runner)) continue;
        const Box b = BoundsOf(*c);
        if (b.max.z < startZ || b.min.z > finishZ) continue;
        if (b.max.y <= kRunnerBottom || b.min.y >= kRunnerTop) continue;
        const float freeLeft = b.min.x - -kLaneHalfWidth;
        const float freeRight = kLaneHalfWidth - b.max.x;
        if (std::max(freeLeft, freeRight) >= 2.0f * kRunnerHalfWidth) continue;
        char where[160];
        std::snprintf(where, sizeof where, "spans the track (x %.1f to %.1f) at z %.1f", b.min.x,
                      b.max.x, 0.5f * (b.min.z + b.max.z));
        problems.push_back(file + ": object '" + o->Name() +
                           "': component 'BoxCollider': field 'isTrigger': a solid box " + where +
                           ", before the finish at z " + std::to_string(static_cast<int>(finishZ)) +
                           ": the finish cannot be reached (make it a trigger or leave a lane)");
    }
}

}  // namespace

std::vector<std::string> CheckLevels(const std::shared_ptr<engine::AssetFolder>& assets,
                                     const std::vector<std::string>& build) {
    std::vector<std::string> problems;
    engine::SceneLoader loader(assets);
    // A scene is a level unless a game loop of the build lists it among the non-level scenes;
    // every scene is checked as it loads and its problems kept until that is known.
    std::set<std::string> excluded;
    std::vector<std::pair<std::string, std::vector<std::string>>> found;
    std::vector<LevelFacts> facts;
    // Shared materials live on across scene loads, so one defined in any scene of the build
    // serves them all; a name that none defines draws as plain white.
    std::set<std::string> defined;
    struct MaterialUse {
        std::string file, object, material;
    };
    std::vector<MaterialUse> uses;
    for (size_t index = 0; index < build.size(); ++index) {
        const std::string& path = build[index];
        if (!loader.Validate(path).empty()) continue;  // reported by the loader's own checks
        engine::Runtime rt;
        loader.Install(rt);
        rt.SetBuildList(build);
        rt.Service<engine::AnimationSystem>().SetAssets(assets);
        std::vector<std::string> own;
        try {
            rt.LoadSceneNow(static_cast<int>(index));
        } catch (const std::exception& e) {
            own.push_back(path + ": " + e.what());
            found.emplace_back(path, std::move(own));
            continue;
        }
        for (auto* loop : AllOf<game::GameLoop>(rt))
            excluded.insert(loop->excludeLevels.begin(), loop->excludeLevels.end());
        for (auto* definition : AllOf<engine::MaterialDefinition>(rt))
            defined.insert(definition->name);
        for (auto* renderer : AllOf<engine::MeshRenderer>(rt))
            if (!renderer->material.empty())
                uses.push_back({path, renderer->Owner()->Name(), renderer->material});
        LevelFacts level;
        level.file = path;
        CheckLevel(rt, path, own, level);
        facts.push_back(std::move(level));
        for (std::string& p : CheckContrast(rt, path))
            own.push_back(std::move(p));
        found.emplace_back(path, std::move(own));
    }
    for (auto& [path, own] : found) {
        if (excluded.count(NameOf(path))) continue;
        for (auto& p : own)
            problems.push_back(std::move(p));
    }
    // Across the level cycle: no two levels open alike, and a scenery style comes back only
    // after a few others.
    std::vector<const LevelFacts*> cycle;
    for (const LevelFacts& f : facts)
        if (!excluded.count(NameOf(f.file))) cycle.push_back(&f);
    for (size_t i = 0; i < cycle.size(); ++i) {
        const LevelFacts& level = *cycle[i];
        for (size_t j = 0; j < i && !level.opening.empty(); ++j) {
            if (cycle[j]->opening != level.opening) continue;
            problems.push_back(level.file + ": object '" + level.openingObject +
                               "': field 'position': opens as " + NameOf(cycle[j]->file) +
                               " does (" + level.opening +
                               "): the first ten seconds of each level must differ");
            break;
        }
        for (size_t j = i > kStyleSpacing ? i - kStyleSpacing : 0; j < i && !level.style.empty();
             ++j) {
            if (cycle[j]->style != level.style) continue;
            problems.push_back(level.file + ": object '" + level.styleObject +
                               "': field 'name': the scenery style '" + level.style + "' is " +
                               NameOf(cycle[j]->file) + "'s too, " + std::to_string(i - j) +
                               " level(s) before: a style comes back after " +
                               std::to_string(kStyleSpacing) + " others at the soonest");
            break;
        }
    }
    std::set<std::string> reported;  // one line per file, object and name
    for (const MaterialUse& use : uses) {
        if (defined.count(use.material)) continue;
        std::string line = use.file + ": object '" + use.object +
                           "': component 'MeshRenderer': field 'material': no scene of the build "
                           "defines a material '" +
                           use.material + "' (a MaterialDefinition of that name)";
        if (reported.insert(line).second) problems.push_back(std::move(line));
    }
    return problems;
}

}  // namespace app
