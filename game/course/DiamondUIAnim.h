#pragma once
// The coin burst: when coins are earned, copies of the interface's coin icon spring up on
// screen where the money was earned, scatter a little and fly into the icon, one after another:
// across to the icon's column, then up it, so they keep out of the middle of the screen.
//
// The pay-outs write where the money was earned (`BeginWorldPosition`) and how many copies to
// show (`InstantiateCount`) just before they add the coins; the count goes back to 1 after every
// burst. Neither is reset between levels.
#include <functional>

#include "engine/core/Arg.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/ScriptBase.h"

namespace engine {
class Camera;
class SceneObject;
}  // namespace engine

namespace game {

class DiamondUIAnim : public OrvGameBase::ScriptBase {
public:
    static engine::Vec3 BeginWorldPosition;
    static int InstantiateCount;

    // The interface icon: the template of the copies and where they fly to. Its object lies
    // on the same canvas as this component's object, which spans the screen.
    engine::Ref<engine::SceneObject> uiIcon;
    float beginScale = 1.0f;
    engine::Ref<engine::Camera> mainCamera;

    // Told of every burst (reports, tools): how many copies it started.
    using BurstObserver = std::function<void(int copies)>;
    static void SetBurstObserver(BurstObserver observer);

    void PlayAnim(const engine::Arg& o);

    void OnEnabled() override;
    void OnStart() override;

private:
    void FlyToIcon(engine::SceneObject* copy, float delay);

    static BurstObserver burstObserver_;
};

}  // namespace game
