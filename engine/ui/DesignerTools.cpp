/*
 * Reacts to the designer keys and composes the overlay's text. The Note functions and SetMouse
 * only store values; the DebugOverlay calls OverlayText through its `source`, and that formats the
 * stored values and picks the object under the mouse. The callback captures `this`, so the
 * destructor clears it in an overlay that is still alive. ReloadScene stands apart from the
 * overlay: it validates the scene file and requests the load only when no problems turn up.
 */
#include "engine/ui/DesignerTools.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Haptics.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/DebugOverlay.h"
#include "engine/ui/DebugPicker.h"

namespace engine {

namespace {

std::string Millis(double ms) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", ms);
    return buf;
}

}  // namespace

DesignerTools::DesignerTools(Runtime& rt, const SceneLoader& loader, const Haptics& haptics)
    : rt_(rt), loader_(loader), haptics_(haptics) {}

DesignerTools::~DesignerTools() {
    // The overlay is kept across loads and may outlive these tools.
    if (SceneObject* o = overlay_.Alive())
        if (auto* overlay = o->GetComponent<DebugOverlay>()) overlay->source = nullptr;
}

void DesignerTools::Key(const std::string& key) {
    if (key == "F1") {
        // Three cases: no overlay yet, so create it; one with only the haptic pulses, so switch
        // its source to the full text and make sure it is visible; or the full one, so toggle it.
        if (!overlay_) {
            overlay_ = Ref<SceneObject>(
                DebugOverlay::Create(rt_, [this] { return OverlayText(); }).Owner());
        } else if (!full_) {
            overlay_->GetComponent<DebugOverlay>()->source = [this] { return OverlayText(); };
            overlay_->SetActive(true);
        } else {
            overlay_->SetActive(!overlay_->ActiveSelf());
        }
        full_ = true;
    } else if (key == "R") {
        ReloadScene();
    }
}

std::vector<std::string> DesignerTools::ReloadScene() {
    const int index = rt_.ActiveSceneIndex();
    // No active scene also gives an empty list, the same result as an accepted reload.
    if (index < 0) return {};
    const std::string& path = rt_.ScenePath(index);
    // Checked first: a scene that fails to load would end the run instead of being reported.
    std::vector<std::string> problems = loader_.Validate(path);
    if (!problems.empty()) {
        Log::Error(path + " not reloaded, " + std::to_string(problems.size()) + " problem(s):");
        for (const auto& p : problems)
            Log::Error("  " + p);
        return problems;
    }
    Log::Info("reloading " + path);
    rt_.RequestLoadScene(index);
    return problems;
}

// Fills the ring first, then overwrites the oldest entry. With six slots, the seventh event lands
// in slot 0 and eventsStart_ moves to 1, so reading runs 1 to 5 and then 0.
void DesignerTools::NoteEvent(int event, long frame) {
    if (eventCount_ < kShownEvents) {
        events_[(eventsStart_ + eventCount_++) % kShownEvents] = {event, frame};
    } else {
        events_[eventsStart_] = {event, frame};
        eventsStart_ = (eventsStart_ + 1) % kShownEvents;
    }
}

void DesignerTools::NoteFrame(double intervalMs, double workMs) {
    intervalMs_ = intervalMs;
    workMs_ = workMs;
}

void DesignerTools::ShowHapticsOnly() {
    // Leaves an existing overlay as it is. full_ stays false here, so the first F1 expands this
    // overlay instead of hiding it.
    if (overlay_) return;
    overlay_ =
        Ref<SceneObject>(DebugOverlay::Create(rt_, [this] { return haptics_.Summary(); }).Owner());
}

bool DesignerTools::OverlayShown() const {
    return overlay_ && overlay_->ActiveInScene();
}

std::string DesignerTools::OverlayText() {
    std::string text = "frame " + Millis(intervalMs_) + " ms (work " + Millis(workMs_) + " ms)\n";
    for (size_t i = 0; i < eventCount_; ++i) {
        const NotedEvent& e = events_[(eventsStart_ + i) % kShownEvents];
        text += std::to_string(e.frame) + " " +
                (namer_ ? namer_(e.event) : "event " + std::to_string(e.event)) + "\n";
    }
    text += haptics_.Summary() + "\n";
    if (!mouse_) {
        picked_ = Ref<SceneObject>();
        return text + "under the mouse: (move the mouse over the window)";
    }
    // A new scene under a still mouse is picked afresh too.
    const bool moved =
        !pickedAt_ || *pickedAt_ != *mouse_ || pickedScene_ != rt_.GetTime().sceneLoadTime;
    // Must follow the comparison above, which needs the load time of the previous pick.
    pickedScene_ = rt_.GetTime().sceneLoadTime;
    DebugPicker::Pick pick =
        moved ? DebugPicker::AtWithBounds(rt_, *mouse_) : DebugPicker::At(rt_, *mouse_);
    // With a still mouse only colliders were tested, so the earlier find stands unless a collider
    // is nearer: kept at 5 m, it beats a collider at 8 m and loses to one at 3 m. Its distance is
    // the stored one, not measured again.
    if (moved) {
        pickedAt_ = mouse_;
    } else if (SceneObject* kept = picked_.Alive();
               kept && (!pick.object || pickedDistance_ < pick.distance)) {
        pick.object = kept;
        pick.distance = pickedDistance_;
    }
    // Stored on every pick, as the candidate the next call may keep.
    picked_ = Ref<SceneObject>(pick.object);
    pickedDistance_ = pick.distance;
    if (!pick.object) return text + "under the mouse: nothing";
    char at[64];
    std::snprintf(at, sizeof at, " at %.1f m", static_cast<double>(pick.distance));
    return text + "under the mouse" + at + ":\n" + DebugPicker::Describe(*pick.object, 40);
}

}  // namespace engine
