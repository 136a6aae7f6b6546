#pragma once
// The runtime's animation service: reads and caches controller and clip files from the assets
// folder, and once per frame (FrameSlot::Animation) advances every live animator, clip player
// and spring bone, in that order (spring bones far from the camera less often, see
// SpringDetail).
#include <cstdint>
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
    void Add(SpringBone* c);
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

    // Level of detail of the spring bones, seen from the main camera: a rig within `full` metres
    // (for a 60-degree lens; a narrower one stretches the distances as it enlarges the view)
    // and in view steps every frame, exactly as without it; further out it steps every second
    // frame (within `half`), every fourth (within `quarter`, or out of view but within `full`)
    // with longer sub-steps, and beyond that, or out of view further away, not at all. A rig
    // that sat out frames goes on from the pose it has then, so nothing jumps as it comes
    // near. Bones of one rig (spring bones under one root object, added one after another)
    // share every decision. With no camera, or `enabled` off, every spring steps every frame.
    struct SpringDetail {
        bool enabled = true;
        float full = 30.0f;
        float half = 60.0f;
        float quarter = 120.0f;
        float rigRadius = 1.5f;  // what of a rig may stick out from a bone, for the view test
    };
    void SetSpringDetail(const SpringDetail& detail) { detail_ = detail; }
    const SpringDetail& GetSpringDetail() const { return detail_; }

private:
    void UpdateSprings(float dt);

    Runtime& runtime_;
    std::shared_ptr<const AssetFolder> assets_;
    std::map<std::string, std::shared_ptr<const ControllerData>> controllerCache_;
    std::map<std::string, std::shared_ptr<const AnimationClip>> clipCache_;
    std::vector<AnimationController*> controllers_;
    std::vector<ClipPlayer*> players_;
    std::vector<SpringBone*> springs_;
    bool updating_ = false;
    bool springsRun_ = true;
    SpringDetail detail_;
    uint32_t springFrame_ = 0;
    uint32_t springGroups_ = 0;
    const SceneObject* lastSpringRoot_ = nullptr;
};

}  // namespace engine
