#pragma once
// The value pop-ups over masks. When a mask gains value (a piece, a colour, a newly stacked
// mask) one text of a small pool pops up at the mask: it fades in and out, grows and rises a
// little. The pool is used in turn; a text still running when its turn comes again is cut short
// and restarted at the new place, and any other text still showing fades away at once, so one
// word shows at a time. Pop-ups only start after the player first holds the screen.
//
// The raisers of ItemCollectText write the mask's world point into `Position` just before they
// raise, since the bus calls the listeners at once.
#include <functional>
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/ScriptBase.h"

namespace engine {
class SceneObject;
}

namespace game {

class NewItemTextController : public OrvGameBase::ScriptBase {
public:
    static engine::Vec3 Position;

    engine::Vec3 offset{0.0f};
    // The pool; each text carries a canvas group (its fade).
    std::vector<engine::Ref<engine::SceneObject>> texts;
    int index = 0;

    // Told of every pop-up shown (reports, tools): the pooled text and the value it answers.
    using ShownObserver = std::function<void(const engine::SceneObject& text, int value)>;
    static void SetShownObserver(ShownObserver observer);

    void AddFirstEvent(const engine::Arg& o);
    void Show(const engine::Arg& o);

    void OnEnabled() override;
    void OnStart() override;

private:
    static ShownObserver shownObserver_;
};

}  // namespace game
