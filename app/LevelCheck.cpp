#include "app/LevelCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MaterialDefinition.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetFolder.h"
#include "engine/scene/SceneLoader.h"
#include "framework/TimeController.h"
#include "framework/TouchController.h"
#include "game/course/FinishLine.h"
#include "game/course/MannequinLevelEnd.h"
#include "game/course/TowerFinish.h"
#include "game/flow/GameLoop.h"

namespace app {

namespace {

// The runner steers between x = -2 and 2 and is about this wide on each side of its centre: a
// solid box that leaves less free width than that cannot be passed.
constexpr float kLaneHalfWidth = 2.0f;
constexpr float kRunnerHalfWidth = 0.3f;
// Boxes that lie wholly below the runner's feet (ground) or above its head (arches) let it by.
constexpr float kRunnerBottom = 0.1f;
constexpr float kRunnerTop = 1.5f;

std::string NameOf(const std::string& path) {
    std::string name = path;
    if (auto slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
    if (auto dot = name.rfind('.'); dot != std::string::npos) name = name.substr(0, dot);
    return name;
}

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
        const engine::Vec3 sign(corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f,
                                corner & 4 ? 1.0f : -1.0f);
        const engine::Vec3 local = (c.center + 0.5f * c.size * sign) * scale;
        const engine::Vec3 world = position + rotation * local;
        b.min = glm::min(b.min, world);
        b.max = glm::max(b.max, world);
    }
    return b;
}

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
    for (size_t i = 1; i < found.size(); ++i)
        problems.push_back(file + ": object '" + found[i]->Owner()->Name() + "': component '" +
                           type + "': a second " + type +
                           " (a level needs exactly one; the "
                           "first is on '" +
                           found[0]->Owner()->Name() + "')");
}

void CheckLevel(engine::Runtime& rt, const std::string& file, std::vector<std::string>& problems) {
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
    if (!runner || finishZ == std::numeric_limits<float>::lowest()) return;
    const float startZ = runner->Position().z;
    for (engine::BoxCollider* c : AllOf<engine::BoxCollider>(rt)) {
        engine::SceneObject* o = c->Owner();
        if (c->isTrigger || !c->Enabled() || !o->ActiveInScene() || Within(o, runner)) continue;
        const Box b = BoundsOf(*c);
        if (b.max.z < startZ || b.min.z > finishZ) continue;
        if (b.max.y <= kRunnerBottom || b.min.y >= kRunnerTop) continue;
        const float freeLeft = b.min.x - -kLaneHalfWidth;
        const float freeRight = kLaneHalfWidth - b.max.x;
        if (std::max(freeLeft, freeRight) >= 2.0f * kRunnerHalfWidth) continue;
        char where[200];
        // Printed as a float: far down scaled parents, a finish's z need not fit an int.
        std::snprintf(where, sizeof where,
                      "spans the track (x %.1f to %.1f) at z %.1f, before the finish at z %.0f",
                      b.min.x, b.max.x, 0.5f * (b.min.z + b.max.z), static_cast<double>(finishZ));
        problems.push_back(file + ": object '" + o->Name() +
                           "': component 'BoxCollider': field 'isTrigger': a solid box " + where +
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
        CheckLevel(rt, path, own);
        found.emplace_back(path, std::move(own));
    }
    for (auto& [path, own] : found) {
        if (excluded.count(NameOf(path))) continue;
        for (auto& p : own)
            problems.push_back(std::move(p));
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
