#pragma once
// DesignerTools: the keys a level designer uses in the game's window. F1 shows or hides a
// debug overlay: the frame time, the latest bus events, the haptic pulses played, and the
// object under the mouse (picked by a ray from the main camera) with its components and their
// fields. R reloads the scene on screen from its file, so an edit to a .scene shows at once;
// an edit that does not load is reported and the scene on screen plays on.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Haptics;
class Runtime;
class SceneLoader;
class SceneObject;

class DesignerTools {
public:
    DesignerTools(Runtime& rt, const SceneLoader& loader, const Haptics& haptics);
    ~DesignerTools();
    DesignerTools(const DesignerTools&) = delete;
    DesignerTools& operator=(const DesignerTools&) = delete;

    // A key pressed in the window, by name ("F1", "R"); other keys do nothing.
    void Key(const std::string& key);
    // Reloads the scene on screen from its file at the end of this frame when the file loads
    // without problems; otherwise the scene plays on. Returns the file's problems.
    std::vector<std::string> ReloadScene();

    // What the overlay reports, fed by the frame loop. A bus event is kept as its number and
    // frame, with no text made and nothing allocated: the game notes every raise, and the
    // names are looked up only when the overlay draws them, through `namer`.
    void NoteEvent(int event, long frame);
    void SetEventNamer(std::function<std::string(int)> namer) { namer_ = std::move(namer); }
    // `intervalMs` from the previous frame's start, `workMs` spent updating and drawing.
    void NoteFrame(double intervalMs, double workMs);
    // The mouse over the window in pixels from the bottom left; none when it never came.
    void SetMouse(std::optional<Vec2> screenPixels) { mouse_ = screenPixels; }

    // The corner with only the haptic pulses (the physics debug view shows it from the start).
    void ShowHapticsOnly();
    bool OverlayShown() const;
    // The overlay's text now. The object under the mouse is picked against colliders every
    // frame and also against the meshes' boxes when the mouse moved; a still mouse keeps a
    // mesh found so.
    std::string OverlayText();
    // The object the last pick found, null when none.
    SceneObject* Picked() const { return picked_.Get(); }

    static constexpr size_t kShownEvents = 6;

private:
    Runtime& rt_;
    const SceneLoader& loader_;
    const Haptics& haptics_;
    Ref<SceneObject> overlay_;
    bool full_ = false;  // the whole overlay, not only the haptic pulses
    struct NotedEvent {
        int event = 0;
        long frame = 0;
    };
    std::array<NotedEvent, kShownEvents> events_{};  // a ring: the oldest at eventsStart_
    size_t eventsStart_ = 0;
    size_t eventCount_ = 0;
    std::function<std::string(int)> namer_;
    double intervalMs_ = 0.0;
    double workMs_ = 0.0;
    std::optional<Vec2> mouse_;
    std::optional<Vec2> pickedAt_;  // where the mouse was at the last full pick
    Ref<SceneObject> picked_;
    float pickedDistance_ = 0.0f;
    double pickedScene_ = -1.0;  // load time of the scene of the last full pick
};

}  // namespace engine
