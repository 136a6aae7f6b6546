// One headless frame of a playground run: the runner (steered by a sweeping drag) pushing a
// column of collected masks through a course of 300 pieces, with everything a frame does
// except drawing — game logic, physics, tweens, animators and spring bones. The masks, the
// runner and the pieces are the game's own templates. The aim is under 0.25 ms per frame on
// one core with 50 masks, and a cost that grows no faster than linearly with the column
// (Google Benchmark's complexity fit over 1, 10, 50 and 200 masks).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/scene/AssetFolder.h"
#include "engine/scene/SceneLoader.h"
#include "framework/Events.h"
#include "framework/TimeController.h"
#include "framework/TouchController.h"
#include "game/GameTypes.h"
#include "game/mask/Collectable.h"

namespace {

const char* const kPieces[] = {"Eyes",     "Mouth",   "Nose",    "Eyebrows", "Hair",
                               "Beard",    "Ears",    "Earings", "Glasses",  "Hat",
                               "Piercing", "Bandana", "Choker",  "Lipstick", "Dollar"};

struct Playground {
    std::unique_ptr<engine::Runtime> rt;
    engine::ScriptedInput* input = nullptr;
    long frame = 0;

    explicit Playground(int masks) {
        game::RegisterGameTypes();
        auto assets = std::make_shared<engine::AssetFolder>(MASKRUN_ASSETS_DIR);
        rt = std::make_unique<engine::Runtime>();
        engine::SceneLoader loader(assets);
        loader.Install(*rt);
        rt->Service<engine::AnimationSystem>().SetAssets(assets);
        rt->Service<engine::PhysicsWorld>();
        rt->Tweens();
        auto in = std::make_unique<engine::ScriptedInput>();
        input = in.get();
        rt->SetInputSource(std::move(in));

        auto* cam = rt->CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->SetLocalPosition(engine::Vec3(0, 6, -8));
        cam->AddComponent<engine::Camera>();
        auto* controls = rt->CreateObject("Controls");
        controls->AddComponent<OrvGameBase::TouchController>();
        controls->AddComponent<OrvGameBase::TimeController>();
        rt->Instantiate(engine::AssetRef{"templates/ArtMaterials.template"});
        rt->Instantiate(engine::AssetRef{"templates/Runner.template"});
        for (int i = 0; i < 300; ++i) {
            const std::string name = kPieces[i % (sizeof(kPieces) / sizeof(kPieces[0]))];
            auto* piece =
                rt->Instantiate(engine::AssetRef{"templates/pieces/" + name + ".template"});
            piece->SetLocalPosition(engine::Vec3(static_cast<float>(i % 5 - 2) * 0.9f, 0.5f,
                                                 8.0f + static_cast<float>(i) * 0.8f));
        }
        rt->Frame(1.0 / 60.0);
        // The column: masks announced as collected, as the runner's contact pick-up does.
        for (int i = 0; i < masks; ++i) {
            auto* mask = rt->Instantiate(engine::AssetRef{"templates/CourseMask.template"});
            mask->SetLocalPosition(engine::Vec3(0, 0.7f, -3.0f - static_cast<float>(i)));
            rt->Frame(1.0 / 60.0);
            auto* c = mask->GetComponent<game::Collectable>();
            c->isCollected = true;
            OrvGameBase::Events::InvokeEvent(OrvGameBase::EventName::AddCollactableToStack,
                                             engine::Arg(static_cast<engine::Component*>(c)));
        }
        input->Inject(0, engine::TouchPhase::Began, engine::Vec2(270, 200));
        Step();
    }

    void Step() {
        ++frame;
        const float x = 270.0f + 150.0f * std::sin(static_cast<float>(frame) * 0.05f);
        input->Inject(0, engine::TouchPhase::Moved, engine::Vec2(x, 200));
        rt->Frame(1.0 / 60.0);
    }
};

void PlaygroundFrame(benchmark::State& state) {
    Playground p(static_cast<int>(state.range(0)));
    for (auto _ : state)
        p.Step();
    state.SetComplexityN(state.range(0));
}

// A fixed number of frames (20 s of play) so that every repetition plays the same stretch.
BENCHMARK(PlaygroundFrame)
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->Arg(200)
    ->Iterations(1200)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
