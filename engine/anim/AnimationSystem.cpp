#include "engine/anim/AnimationSystem.h"

#include <algorithm>
#include <filesystem>

#include "engine/anim/AnimDataError.h"
#include "engine/anim/AnimationController.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/SpringBone.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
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
    controllerCache_.clear();
    clipCache_.clear();
}

std::shared_ptr<const ControllerData> AnimationSystem::LoadController(const std::string& path) {
    auto cached = controllerCache_.find(path);
    if (cached != controllerCache_.end()) return cached->second;
    std::shared_ptr<const ControllerData> data;
    try {
        if (!assets_) throw AnimDataError(path + ": no assets folder to read it from");
        data = ControllerData::Parse(assets_->Read(path), path);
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
        for (const TypeInfo* t = c->Type(); t; t = t->base) {
            if (t->FindMethod(event.method)) {
                targets.emplace_back(c.get(), t);
                break;
            }
        }
    }
    for (const auto& [c, type] : targets) {
        if (Component* live = c.Alive())
            TypeRegistry::Get().Invoke(*live, *type, event.method, event.arg);
    }
    return !targets.empty();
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
    if (springsRun_) ForEachLive(springs_, [dt](SpringBone& c) { c.Advance(dt); });
    updating_ = false;
    Compact(controllers_);
    Compact(players_);
    Compact(springs_);
}

}  // namespace engine
