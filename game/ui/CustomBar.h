#pragma once
// CustomBar: the timing-bar panel. It wraps a tap-timing meter in the custom mode and shows a
// bar of red, yellow and green segments with two end markers, a blinking tap-to prompt, an
// optional dark backdrop, pointers and a row of compliments. It can drive the meter from the
// distance between a moving object and a target (the closer, the higher), and on a decision it
// greys out the segments that were missed, pulses the pointers and pops up a compliment.
//
// The segment images are coloured by the scene (their rest colour); "white" shows a segment at
// its rest colour and "greyed" at half of it, as a tint over the segment's own colour.
// CustomBar.Instance is the last panel created; waypoints stop the bar through it.
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TimedTask.h"
#include "framework/FloatEvent.h"
#include "framework/ScriptBase.h"

namespace engine {
class AnchoredRect;
class CanvasGroup;
class Image;
class SceneObject;
}  // namespace engine
namespace OrvGameBase {
class TapTiming;
}

namespace game {

class CustomBar : public OrvGameBase::ScriptBase {
public:
    static CustomBar* Instance;

    // Decision bands (strict greater-than): above kGreenAbove the best outcome, above
    // kYellowAbove the middle one, else the worst.
    static constexpr float kGreenAbove = 0.886f;
    static constexpr float kYellowAbove = 0.48f;

    engine::Vec2 beginAnchorPos{0.0f};
    engine::Vec2 endAnchorPos{0.0f};
    engine::Ref<engine::AnchoredRect> point1Transform;
    engine::Ref<engine::AnchoredRect> point2Transform;
    engine::Ref<OrvGameBase::TapTiming> tapTiming;
    engine::TaskHandle barTask;
    bool stopOnZero = false;
    std::vector<engine::Ref<engine::Image>> red;
    std::vector<engine::Ref<engine::Image>> yellow;
    std::vector<engine::Ref<engine::Image>> green;
    std::vector<engine::Ref<engine::SceneObject>> pointer;
    engine::Ref<engine::CanvasGroup> compliment;
    engine::Ref<engine::SceneObject> tapTo;
    bool decisionSet = false;
    engine::Ref<engine::CanvasGroup> blackBG;

    void OnCreate() override;
    void OnDestroyed() override;
    std::vector<engine::FieldProblem> CheckFields() const override;

    void SetBarPosition(float position);
    void SetTapTimingValue(float val);
    void SetText(const std::string& s);
    void SetEvent(const OrvGameBase::FloatEvent& customEventSet);
    void StartOver();
    // Runs the distance routine: the meter's value follows how close `player` is to `target`
    // (1 within `buffer`, 0 from `maxDistance` on, an InSine fall in between).
    void SetCalculations(engine::SceneObject* player, const engine::Vec3& target, float maxDistance,
                         float buffer, const OrvGameBase::FloatEvent* customEventSet);
    void StopOnZero();
    void Show();
    void Hide(float delay);
    void HideTapTo(const engine::Arg& arg);
    void DecisionComplete(float val);

    // The value of the distance routine for a distance (exposed for the routine's tests).
    static float DistanceValue(float distance, float maxDistance, float buffer);
    // 1, 2 or 3: the compliment (best to worst) a decision value earns.
    static int Outcome(float val);
    // The tint (1 white, 0.5 greyed) a segment shows now.
    float TintOf(const engine::Image* image) const;

private:
    engine::TimedTask BarTask(engine::Ref<engine::SceneObject> player, engine::Vec3 target,
                              float maxDistance, float buffer);
    void Tint(const std::vector<engine::Ref<engine::Image>>& images, float tint);
    void FadeGroup(engine::CanvasGroup* group, float to, float delay);

    // The scene-set colour of each segment, taken at creation: the colour a tint multiplies.
    std::unordered_map<const engine::Image*, engine::Rgba> restColour_;
    std::unordered_map<const engine::Image*, float> tint_;
};

}  // namespace game
