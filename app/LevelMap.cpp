/*
 * Renders one level offscreen and saves the result as a single image. Control runs straight
 * through: the options are checked, a hidden window and a runtime with throwaway progress are set
 * up, and the level number is stored before scene 0 loads, since that scene decides which level
 * follows. Once the level has settled, everything that is not course is switched off and the
 * stretch from runner to finish is measured. One camera then steps along z, and each strip it sees
 * is copied into its own column of a shared pixel buffer, which is written out at the end.
 */
#include "app/LevelMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "app/Bootstrap.h"
#include "app/GameServices.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/PrefsStore.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Screenshot.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetFolder.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "framework/RunState.h"
#include "framework/TimeControl.h"
#include "game/GameTypes.h"
#include "game/course/FinishLine.h"
#include "game/course/MannequinLevelEnd.h"
#include "game/course/TowerFinish.h"
#include "game/flow/GameLoop.h"

namespace app {

namespace {

// Together with the strip length this sets the view angle: the higher the camera, the narrower the
// angle and the more parallel the rays.
constexpr float kCameraHeight = 1500.0f;
// Frames played before drawing, so every object has started and shows its look.
constexpr int kSettleFrames = 5;

// Hands the code back, so a caller can report and leave in one statement.
int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "maskrun render-level: %s\n", message.c_str());
    return code;
}

}  // namespace

namespace {

// "level 13 is not in the build: its levels are 1 to 12 (1 Level1, ...)" when the start
// scene's level list has no level `level`, else empty. The game wraps such a level round to
// the list's start; a map of it would only be a copy of that level's.
std::string LevelOutsideTheBuild(engine::Runtime& rt, int level) {
    // The list is read after scene 0 has loaded, so call this between LoadSceneNow(0) and the
    // first frame.
    const auto& levels = game::GameLoop::UsableSceneList();
    const int n = static_cast<int>(levels.size());
    if (level >= 1 && level <= n) return {};
    std::string list;
    for (int i = 0; i < n; ++i) {
        std::string name = rt.ScenePath(levels[static_cast<size_t>(i)]);
        // Keeps the bare file name: "a/b/Level1.ext" becomes "Level1". Without a slash rfind gives
        // npos, and npos + 1 is 0, so the name stays whole.
        name = name.substr(name.rfind('/') + 1);
        name = name.substr(0, name.rfind('.'));
        list += (i ? ", " : "") + std::to_string(i + 1) + " " + name;
    }
    return "level " + std::to_string(level) + " is not in the build: its levels are 1 to " +
           std::to_string(n) + " (" + list + ")";
}

}  // namespace

int RunRenderLevel(const LevelMapOptions& options) {
    if (options.outFile.empty()) return Fail(2, "--out: needs a file name");
    // Checked before assets or window are opened, so a bad name fails at once and not after the
    // drawing.
    if (!engine::Screenshot::FormatOf(options.outFile))
        return Fail(2, "--out: '" + options.outFile + "' must end in " +
                           engine::Screenshot::KnownExtensions());
    std::string openError;
    const std::optional<GameAssets> opened = TryOpenGameAssets(options.assetsDir, openError);
    if (!opened) return Fail(2, openError);
    // Both references point into `opened`, which therefore has to live as long as they are used.
    const std::shared_ptr<engine::AssetFolder>& assets = opened->folder;
    const std::vector<std::string>& build = opened->build;
    std::string why;
    engine::Window::Options wo;
    wo.width = options.stripWidth;
    wo.height = options.stripHeight;
    wo.offscreen = true;
    // Declared before the runtime, so it is destroyed after the runtime and the services that draw
    // into it.
    std::unique_ptr<engine::Window> window = engine::Window::Open(wo, &why);
    if (!window) return Fail(3, "cannot draw: " + why);

    engine::RuntimeConfig config;
    config.prefs = engine::PrefsStore::OpenInMemory();  // the stored progress is not touched
    engine::Runtime rt(std::move(config));
    engine::SceneLoader loader(assets);
    InstallGameServices(rt, loader, assets, build);
    engine::SceneRenderer::SetAssetRoot(options.assetsDir);
    engine::SceneRenderer& renderer = rt.Service<engine::SceneRenderer>();
    renderer.SetViewport(options.stripWidth, options.stripHeight);
    renderer.SetAutoRender(false);
    OrvGameBase::RunState::ResetAll();
    game::GameLoop::SetLevel(options.level);

    std::vector<uint8_t> picture;
    // The defaults give 4 strips of 120 pixels, a picture 480 wide and 900 high.
    const int width = options.stripWidth * options.strips;
    const int height = options.stripHeight;
    try {
        // The start scene hands over to the level the game loop stores.
        rt.LoadSceneNow(0);
        if (const std::string outside = LevelOutsideTheBuild(rt, options.level); !outside.empty())
            return Fail(2, outside);
        // Plays at least kSettleFrames frames and goes on while the start scene is still active.
        // The limit of 600 ends the wait after about ten seconds of game time.
        for (int i = 0; i < kSettleFrames || rt.ActiveSceneIndex() == 0; ++i) {
            if (i > 600)
                return Fail(2, "level " + std::to_string(options.level) +
                                   " did not load from the start scene");
            rt.Frame(1.0 / 60.0);
        }
        // The map shows the course only: no interface, no fog, none of the scene's cameras.
        for (engine::SceneObject* o : rt.AllObjects()) {
            if (o->GetComponent<engine::Canvas>()) o->SetActive(false);
            // The map's own camera is created after this loop, so it is not switched off with the
            // others.
            if (o->GetComponent<engine::Camera>()) o->SetActive(false);
            for (auto* env : o->GetComponents<engine::Environment>())
                env->fog = false;
        }
        engine::SceneObject* start = rt.FindWithTag("Runner");
        float startZ = start ? start->Position().z : 0.0f;
        // The lowest float lets the first finish object win whatever its z; if none is found, the
        // value stays below startZ and the fallback below applies.
        float endZ = std::numeric_limits<float>::lowest();
        for (auto* c : rt.FindComponents<game::MannequinLevelEnd>())
            endZ = std::max(endZ, c->Owner()->Position().z);
        for (auto* c : rt.FindComponents<game::TowerFinish>())
            endZ = std::max(endZ, c->Owner()->Position().z);
        for (auto* c : rt.FindComponents<game::FinishLine>())
            endZ = std::max(endZ, c->Owner()->Position().z + 5.0f);
        // Without a finish ahead of the runner, 300 m are drawn, which also keeps the strip length
        // above zero.
        if (endZ <= startZ) endZ = startZ + 300.0f;
        // Margins behind the start and past the finish. A runner at 0 and a tower at 345 give -5
        // to 355, so 360 m in four strips of 90 m.
        startZ -= 5.0f;
        endZ += 10.0f;
        const float stripLength = (endZ - startZ) / static_cast<float>(options.strips);

        engine::SceneObject* eye = rt.CreateObject("Map Camera");
        eye->SetTag("MainCamera");
        auto* cam = eye->AddComponent<engine::Camera>();
        // The angle that fits exactly one strip into the picture's height: for 90 m it is 2 *
        // atan(45 / 1500), about 3.4 degrees.
        cam->fieldOfView =
            2.0f * std::atan(0.5f * stripLength / kCameraHeight) * 180.0f / engine::kPi;
        // Keeps what lies between 50 m below and 50 m above height 0. The narrow range also leaves
        // more depth precision at this distance.
        cam->nearClip = kCameraHeight - 50.0f;
        cam->farClip = kCameraHeight + 50.0f;
        cam->background = {0.18f, 0.2f, 0.24f, 1.0f};
        eye->SetLocalEuler(engine::Vec3(90.0f, 0.0f, 0.0f));
        picture.assign(static_cast<size_t>(width) * height * 4, 0);
        for (int s = 0; s < options.strips; ++s) {
            // Centre of strip s: with a start of -5 and 90 m strips, the first is at 40 and the
            // second at 130, so neighbouring strips meet without a gap.
            const float middle = startZ + (static_cast<float>(s) + 0.5f) * stripLength;
            eye->SetLocalPosition(engine::Vec3(0.0f, kCameraHeight, middle));
            renderer.Render();
            const std::vector<uint8_t> strip = renderer.ReadPixels();
            // Rows are copied one by one because the picture's rows are longer than the strip's.
            // With the defaults, row 2 of strip 1 is read from byte 2 * 120 * 4 = 960 and goes to
            // byte (2 * 480 + 120) * 4 = 4320.
            for (int y = 0; y < height; ++y) {
                std::copy_n(
                    strip.begin() + static_cast<long>(y) * options.stripWidth * 4,
                    options.stripWidth * 4,
                    picture.begin() + (static_cast<long>(y) * width + s * options.stripWidth) * 4);
            }
        }
        engine::Screenshot::Write(options.outFile, width, height, picture);
        // The z range printed includes the margins; 900 pixels over 90 m is reported as 10 px per
        // metre.
        std::printf(
            "maskrun render-level: level %d (%s), z %.0f to %.0f m, %.1f px per metre, "
            "drawn to %s\n",
            options.level, rt.ActiveSceneName().c_str(), startZ, endZ,
            static_cast<float>(height) / stripLength, options.outFile.c_str());
    } catch (const std::exception& e) {
        // Exceptions from loading, playing, drawing or writing all end here with code 3.
        return Fail(3, e.what());
    }
    return 0;
}

}  // namespace app
