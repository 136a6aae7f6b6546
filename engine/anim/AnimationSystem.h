#pragma once
// The runtime's animation service: reads and caches controller and clip files from the assets
// folder, and once per frame (FrameSlot::Animation) advances every live animator, clip player
// and spring bone, in that order.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ControllerData.h"
#include "engine/runtime/Runtime.h"

namespace engine {

class AnimationController;
class AssetFolder;
class ClipPlayer;
class SpringBone;

class AnimationSystem final : public RuntimeService {
public:
    explicit AnimationSystem(Runtime& runtime);
    ~AnimationSystem() override;

    // Where controller and clip files are read from (the game's assets folder).
    void SetAssets(std::shared_ptr<const AssetFolder> assets);
    // The parsed file, or null after logging one error naming the file and the field. Each
    // file is read once per runtime.
    std::shared_ptr<const ControllerData> LoadController(const std::string& path);
    std::shared_ptr<const AnimationClip> LoadClip(const std::string& path);

    // Every problem of the controller and clip files under assets/anim (one line each, naming
    // the file and the field); empty when all load. `checked`, when given, receives the number
    // of files read. For `maskrun validate`.
    static std::vector<std::string> ValidateFiles(const AssetFolder& assets,
                                                  size_t* checked = nullptr);

    // Calls the event's method on every component of `object` whose type has it. False when
    // none has it.
    static bool InvokeEvent(SceneObject& object, const ClipEvent& event);

    void Add(AnimationController* c) { controllers_.push_back(c); }
    void Add(ClipPlayer* c) { players_.push_back(c); }
    void Add(SpringBone* c) { springs_.push_back(c); }
    void Remove(AnimationController* c);
    void Remove(ClipPlayer* c);
    void Remove(SpringBone* c);

    // One frame of `dt` scaled seconds (what the frame system calls).
    void Update(float dt);

    // Spring bones sway bones for the eye only (no game object of ours hangs a collider on a
    // swaying bone). A run that draws nothing and reports only how the game plays, such as the
    // balance report, turns them off to save their share of the frame; the bones then keep
    // the pose the animators and tweens give them. On by default.
    void SetSpringBonesRun(bool run) { springsRun_ = run; }
    bool SpringBonesRun() const { return springsRun_; }

private:
    Runtime& runtime_;
    std::shared_ptr<const AssetFolder> assets_;
    std::map<std::string, std::shared_ptr<const ControllerData>> controllerCache_;
    std::map<std::string, std::shared_ptr<const AnimationClip>> clipCache_;
    std::vector<AnimationController*> controllers_;
    std::vector<ClipPlayer*> players_;
    std::vector<SpringBone*> springs_;
    bool updating_ = false;
    bool springsRun_ = true;
};

}  // namespace engine
