#include "engine/anim/AnimationSystem.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "engine/anim/AnimDataError.h"
#include "engine/anim/AnimationController.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/SpringBone.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"
#include "engine/render/ViewFrustum.h"
#include "engine/scene/AssetFolder.h"

namespace engine {

namespace {

template <class T>
void Erase(std::vector<T*>& list, T* item, bool updating) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    // During an update the slot is cleared and compacted afterwards, so indices stay valid.
    if (updating)
        *it = nullptr;
    else
        list.erase(it);
}

// Goes by index and reads the size anew each step, because a call may push a component onto the
// list and move its storage. One added this way is still reached in the same pass if it is live.
template <class T, class Fn>
void ForEachLive(std::vector<T*>& list, Fn&& fn) {
    for (size_t i = 0; i < list.size(); ++i) {
        T* c = list[i];
        if (c && c->IsLive()) fn(*c);
    }
}

template <class T>
void Compact(std::vector<T*>& list) {
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

}  // namespace

AnimationSystem::AnimationSystem(Runtime& runtime) : runtime_(runtime) {
    runtime_.AddSystem(FrameSlot::Animation, [this] { Update(runtime_.GetTime().frameTime); });
}

AnimationSystem::~AnimationSystem() = default;

void AnimationSystem::SetAssets(std::shared_ptr<const AssetFolder> assets) {
    assets_ = std::move(assets);
    // Drops remembered failures as well, so a path that gave null before is read again from the
    // new folder. Data already handed out lives on through its shared pointers.
    controllerCache_.clear();
    clipCache_.clear();
}

namespace {
// A controller file's reading depends on its text and path alone: every runtime of the process
// that reads the same text shares one (a balance report makes a runtime per run, each with
// the same few controllers). The text is compared, so an edited file is read afresh; files
// that fail are not kept, so their problems are reported each time.
std::shared_ptr<const ControllerData> ParsedController(std::string text, const std::string& path) {
    struct Parsed {
        std::string text;
        std::shared_ptr<const ControllerData> data;
    };
    static std::mutex mutex;
    static std::map<std::string, Parsed, std::less<>> parsed;
    {
        std::lock_guard lock(mutex);
        auto it = parsed.find(path);
        if (it != parsed.end() && it->second.text == text) return it->second.data;
    }
    std::shared_ptr<const ControllerData> data = ControllerData::Parse(text, path);
    std::lock_guard lock(mutex);
    parsed[path] = Parsed{std::move(text), data};
    return data;
}
}  // namespace

std::shared_ptr<const ControllerData> AnimationSystem::LoadController(const std::string& path) {
    auto cached = controllerCache_.find(path);
    if (cached != controllerCache_.end()) return cached->second;
    std::shared_ptr<const ControllerData> data;
    try {
        if (!assets_) throw AnimDataError(path + ": no assets folder to read it from");
        data = ParsedController(assets_->Read(path), path);
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
    controllerCache_[path] = data;
    return data;
}

std::shared_ptr<const AnimationClip> AnimationSystem::LoadClip(const std::string& path) {
    auto cached = clipCache_.find(path);
    if (cached != clipCache_.end()) return cached->second;
    std::shared_ptr<const AnimationClip> clip;
    try {
        if (!assets_) throw AnimDataError(path + ": no assets folder to read it from");
        auto made =
            std::make_shared<AnimationClip>(AnimationClip::Parse(assets_->Read(path), path));
        const size_t slash = path.find_last_of('/');
        // "anim/Saw.clip" gives the name "Saw.clip"; a path without a slash is kept whole.
        made->name = path.substr(slash == std::string::npos ? 0 : slash + 1);
        clip = made;
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
    clipCache_[path] = clip;
    return clip;
}

std::vector<std::string> AnimationSystem::ValidateFiles(const AssetFolder& assets,
                                                        size_t* checked) {
    std::vector<std::string> problems;
    if (checked) *checked = 0;
    std::error_code ec;
    const std::filesystem::path folder = assets.Root() / "anim";
    if (assets.Root().empty() || !std::filesystem::is_directory(folder, ec)) return problems;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".controller" || ext == ".clip")
            files.push_back("anim/" + entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    if (checked) *checked = files.size();
    for (const std::string& path : files) {
        try {
            const std::string text = assets.Read(path);
            if (path.size() > 5 && path.compare(path.size() - 5, 5, ".clip") == 0) {
                AnimationClip::Parse(text, path);
            } else {
                ControllerData::Parse(text, path);
            }
        } catch (const std::exception& e) {
            problems.emplace_back(e.what());
        }
    }
    return problems;
}

bool AnimationSystem::InvokeEvent(SceneObject& object, const ClipEvent& event) {
    // Collected first: a called method may add or destroy components.
    std::vector<std::pair<Ref<Component>, const TypeInfo*>> targets;
    for (const auto& c : object.Components()) {
        if (c->IsDestroyed() || !c->Type()) continue;
        // Climbs from the component's own type to its bases and stops at the first that has the
        // method, so each component is called at most once.
        for (const TypeInfo* t = c->Type(); t; t = t->base) {
            if (t->FindMethod(event.method)) {
                targets.emplace_back(c.get(), t);
                break;
            }
        }
    }
    for (const auto& [c, type] : targets) {
        // An earlier call may have destroyed this component; it is then skipped but still counts
        // in the result.
        if (Component* live = c.Alive())
            TypeRegistry::Get().Invoke(*live, *type, event.method, event.arg);
    }
    return !targets.empty();
}

void AnimationSystem::Add(SpringBone* c) {
    // Consecutive bones under one root are one rig: the jiggle adds a rig's bones in one go.
    // The number is a count, so the detail's frame phases replay the same in every run.
    const SceneObject* root = c->Owner()->Root();
    if (root != lastSpringRoot_ || springs_.empty()) ++springGroups_;
    lastSpringRoot_ = root;
    c->detailGroup_ = springGroups_;
    springs_.push_back(c);
}

void AnimationSystem::UpdateSprings(float dt) {
    ++springFrame_;
    const Camera* camera = detail_.enabled ? Camera::Main(runtime_) : nullptr;
    Vec3 eye(0.0f);
    std::optional<ViewFrustum> view;
    // The distances are those of a camera of 60 degrees: a narrower lens shows a rig as large
    // from further away, so they stretch by the ratio of the lenses' half-angle tangents.
    float zoom = 1.0f;
    if (camera) {
        eye = camera->Owner()->Position();
        view.emplace(camera->ProjectionMatrix() * camera->ViewMatrix());
        const float halfAngle = glm::radians(std::clamp(camera->fieldOfView, 1.0f, 179.0f)) * 0.5f;
        zoom = std::tan(glm::radians(30.0f)) / std::tan(halfAngle);
    }
    const float zoom2 = zoom * zoom;
    const float full2 = detail_.full * detail_.full * zoom2;
    const float half2 = detail_.half * detail_.half * zoom2;
    const float quarter2 = detail_.quarter * detail_.quarter * zoom2;
    // Steps a rig takes: every frame, every 2nd, every 4th, none; and the sub-steps they take.
    constexpr uint32_t kStride[4] = {1, 2, 4, 0};
    constexpr float kSubstep[4] = {1.0f / 120.0f, 1.0f / 60.0f, 1.0f / 30.0f, 0.0f};
    uint32_t group = 0;
    int level = 0;
    ForEachLive(springs_, [&](SpringBone& s) {
        if (s.detailGroup_ != group || group == 0) {
            group = s.detailGroup_;
            level = 0;
            if (view) {
                // Where the bone was at its last step, known without a walk up the parents; a
                // parked rig's last step may be far behind it, so its present place is found.
                const Vec3 anchor = s.parked_ ? s.Owner()->Position() : s.lastAnchor_;
                const Vec3 d = anchor - eye;
                const float dist2 = glm::dot(d, d);
                if (!view->Intersects(anchor, detail_.rigRadius))
                    level = dist2 < full2 ? 2 : 3;
                else
                    level = dist2 < full2 ? 0 : dist2 < half2 ? 1 : dist2 < quarter2 ? 2 : 3;
            }
        }
        const uint32_t stride = kStride[level];
        if (stride == 0) {
            s.parked_ = true;
            s.pendingDt_ = 0.0f;
            return;
        }
        if (s.parked_) {
            s.Rebase();
            s.parked_ = false;
            s.pendingDt_ = 0.0f;
        }
        s.pendingDt_ += dt;
        if (stride > 1 && (springFrame_ + group) % stride != 0) return;
        const float step = s.pendingDt_;
        s.pendingDt_ = 0.0f;
        s.Advance(step, kSubstep[level]);
    });
}

void AnimationSystem::Remove(AnimationController* c) {
    Erase(controllers_, c, updating_);
}
void AnimationSystem::Remove(ClipPlayer* c) {
    Erase(players_, c, updating_);
}
void AnimationSystem::Remove(SpringBone* c) {
    Erase(springs_, c, updating_);
}

void AnimationSystem::Update(float dt) {
    updating_ = true;
    ForEachLive(controllers_, [dt](AnimationController& c) { c.Advance(dt); });
    ForEachLive(players_, [dt](ClipPlayer& c) { c.Advance(dt); });
    if (springsRun_) UpdateSprings(dt);
    updating_ = false;
    Compact(controllers_);
    Compact(players_);
    Compact(springs_);
}

}  // namespace engine
