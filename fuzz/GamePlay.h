#pragma once
// What the fuzz targets that play the game share: a private copy of the shipped assets to write
// inputs into, the process-wide play state reset between inputs, one level played headless with
// the autoplay bot and checked for positions that are not finite, and a mutator that edits a
// JSON file's values (numbers to the edges of the number line, list elements dropped or
// repeated) so that most inputs still load; inputs that do not parse are mutated byte by byte.
// Included by exactly one source file per target (it defines the target's mutator).
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "app/AutoplayInput.h"
#include "app/Bootstrap.h"
#include "app/GameServices.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PrefsStore.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetFolder.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneLoader.h"
#include "framework/RunState.h"
#include "framework/TouchController.h"
#include "game/GameTypes.h"
#include "game/course/DiamondUIAnim.h"
#include "game/course/MaskLevelController.h"
#include "game/flow/GameLoop.h"
#include "game/mask/Collector.h"
#include "game/mask/MaskStateBehaviour.h"
#include "game/mask/PlayerController.h"
#include "game/mask/RobotStateBehaviour.h"

namespace fs = std::filesystem;

namespace {

// Three seconds of play at 60 frames per second: the runner starts, meets the first pieces of
// the course and the bot steers.
constexpr int kFrames = 180;
constexpr double kFrameSeconds = 1.0 / 60.0;
const char* const kScenePath = "scenes/Fuzz.scene";

// A private copy of the shipped assets, made once per process, into which each input is
// written as one more scene of the build.
struct Assets {
    fs::path root;
    std::vector<std::string> build;
};

const char* const kCopyPrefix = "maskrun-scene-play-";

// Copies left by processes that are gone: the fuzzer ends its worker processes (-fork, a crash,
// a timeout) without running their exit handlers.
void RemoveStaleCopies() {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kCopyPrefix, 0) != 0) continue;
        const std::string digits = name.substr(std::strlen(kCopyPrefix));
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        const long pid = std::strtol(digits.c_str(), nullptr, 10);
        if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            fs::remove_all(entry.path(), error);
    }
}

const Assets& SharedAssets() {
    static const Assets assets = [] {
        RemoveStaleCopies();
        Assets a;
        a.root = fs::temp_directory_path() / (kCopyPrefix + std::to_string(getpid()));
        fs::remove_all(a.root);
        fs::copy(MASKRUN_ASSETS_DIR, a.root, fs::copy_options::recursive);
        a.build = app::OpenGameAssets(a.root).build;
        a.build.push_back(kScenePath);
        std::atexit([] { fs::remove_all(SharedAssets().root); });
        return a;
    }();
    return assets;
}

// What each target that plays the game does before its first input: no sound device is opened
// and the game's types are registered.
void SetUpGameProcess() {
    setenv("ALSOFT_DRIVERS", "null", 1);
    game::RegisterGameTypes();
}

bool Finite(const engine::Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

[[noreturn]] void Fault(const std::string& what) {
    std::fprintf(stderr, "ScenePlayFuzz: %s\n", what.c_str());
    std::abort();
}

// Every live object of the scene must stand at a finite position.
void CheckPositions(engine::Runtime& rt, int frame) {
    for (engine::SceneObject* o : rt.AllObjects()) {
        if (!Finite(o->Position())) {
            Fault("object '" + o->Name() + "' at a position that is not finite after frame " +
                  std::to_string(frame));
        }
    }
}

// Loads the build's scene `buildIndex` through the game's services, as the game loads a level,
// and plays kFrames frames with the autoplay bot, checking positions every 30 frames.
void PlayLevel(const std::shared_ptr<engine::AssetFolder>& assets, engine::SceneLoader& loader,
               const std::vector<std::string>& build, int buildIndex) {
    engine::RuntimeConfig config;
    config.seed = 1;
    config.prefs = engine::PrefsStore::OpenInMemory();
    engine::Runtime rt(std::move(config));
    app::InstallGameServices(rt, loader, assets, build);
    rt.SetInputSource(std::make_unique<app::AutoplayInput>(rt, app::AutoplayInput::Style::Good));
    OrvGameBase::RunState::ResetAll();
    // The game loop loads the stored level when the scene on screen is not it: the stored
    // level is made the one of this scene (every scene of the build is a level unless the
    // scene's game loop leaves some out, found once the scene has started).
    rt.Prefs().SetInt("CurrentLevel", buildIndex + 1);
    try {
        rt.LoadSceneNow(buildIndex);
        rt.Frame(kFrameSeconds);
        if (rt.ActiveSceneIndex() != buildIndex) {
            const auto& levels = game::GameLoop::UsableSceneList();
            const auto at = std::find(levels.begin(), levels.end(), buildIndex);
            if (at == levels.end()) return;  // not a level: the game plays the stored one
            rt.Prefs().SetInt("CurrentLevel", static_cast<int>(at - levels.begin()) + 1);
            rt.LoadSceneNow(buildIndex);
        }
    } catch (const engine::SceneError& e) {
        Fault(std::string("a scene that validates fails to load: ") + e.what());
    }
    for (int frame = 1; frame <= kFrames; ++frame) {
        rt.Frame(kFrameSeconds);
        if (frame % 30 == 0) CheckPositions(rt, frame);
    }
}

// What the targets that play a level of the private copy do before their first input: the
// process is set up and the copy made. For LLVMFuzzerInitialize.
int SetUpPlayFromCopy() {
    SetUpGameProcess();
    static_cast<void>(SharedAssets());
    return 0;
}

// Loads the build's scene `buildIndex` from the private copy as it is now (with the input
// written into it) and plays it, unless `accept`, asked first with the copy's loader, refuses
// the input (as `maskrun validate` would).
template <class Accept>
void PlayFromCopy(int buildIndex, Accept accept) {
    const Assets& shared = SharedAssets();
    auto assets = std::make_shared<engine::AssetFolder>(shared.root);
    engine::SceneLoader loader(assets);
    if (!accept(loader)) return;
    PlayLevel(assets, loader, shared.build, buildIndex);
}

void WriteInput(const fs::path& file, const uint8_t* data, size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

using Json = nlohmann::json;

// Every value of the tree that a mutation may replace.
void Collect(Json& node, std::vector<Json*>& out) {
    out.push_back(&node);
    if (node.is_object() || node.is_array()) {
        for (auto& child : node)
            Collect(child, out);
    }
}

Json EdgeValue(const Json& old, std::mt19937& random) {
    static const double kNumbers[] = {0.0,           -1.0,         1.0,        -0.001, 1e-9,
                                      0.5,           2.0,          100.0,      1e6,    1e9,
                                      -1e9,          3.0e38,       -3.0e38,    1e-38,  2147483647.0,
                                      -2147483648.0, 2147483600.0, 16777217.0, -100.0, 65536.0};
    const size_t pick = random() % (std::size(kNumbers) + 4);
    if (pick < std::size(kNumbers)) {
        const double d = kNumbers[pick];
        if (old.is_number_integer() && std::fabs(d) < 1e15 && d == std::floor(d))
            return static_cast<long long>(d);
        return d;
    }
    if (pick == std::size(kNumbers) && old.is_number()) return old.get<double>() * -1.0;
    if (pick == std::size(kNumbers) + 1 && old.is_number()) return old.get<double>() * 1000.0;
    if (pick == std::size(kNumbers) + 2 && old.is_boolean()) return !old.get<bool>();
    return old.is_number_integer() ? Json(static_cast<long long>(random() % 64) - 8)
                                   : Json(static_cast<double>(random() % 1000) / 100.0 - 2.0);
}

}  // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed) {
    std::mt19937 random(seed);
    Json scene = Json::parse(data, data + size, nullptr, false);
    if (scene.is_discarded() || random() % 16 == 0) return LLVMFuzzerMutate(data, size, maxSize);
    std::vector<Json*> nodes;
    Collect(scene, nodes);
    const int mutations = 1 + static_cast<int>(random() % 3);
    for (int m = 0; m < mutations; ++m) {
        Json& node = *nodes[random() % nodes.size()];
        if (node.is_number() || node.is_boolean()) {
            node = EdgeValue(node, random);
        } else if (node.is_array() && !node.empty()) {
            const size_t at = random() % node.size();
            if (random() % 2 == 0) {
                node.erase(at);
            } else {
                node.push_back(node[at]);
            }
            break;  // the list of nodes no longer holds
        }
    }
    const std::string text = scene.dump(1);
    if (text.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::copy(text.begin(), text.end(), data);
    return text.size();
}
