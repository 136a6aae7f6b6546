#pragma once
// The background of a mask's level badge: coloured by whether the mask outranks the runner's
// mask, and faded out when the mask's level reaches 0. While its mask rides in the runner's
// column the badge steps aside (it would only pile up behind the runner's own badge, and a
// column mask meets nothing); it shows again when the mask falls out of the column.
#include "engine/core/Arg.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/ScriptBase.h"

namespace engine {
class Image;
}

namespace game {

class AutoIndex;

class MaskLevelBG : public OrvGameBase::ScriptBase {
public:
    engine::Rgba higherColor{0.9f, 0.15f, 0.12f, 1.0f};  // the mask is above the runner's
    engine::Rgba lowerColor{0.15f, 0.7f, 0.25f, 1.0f};   // otherwise
    engine::Ref<AutoIndex> autoIndexer;                  // the mask's number
    engine::Ref<engine::Image> image;                    // own image, found at start
    int currentLevel = 0;                                // last level announced for the mask

    // Handler of LevelUp and LevelDown (argument: the new level).
    void SetBGColor(const engine::Arg& o);
    // Fades the badge out and then switches it off.
    void Hide();
    // Handlers of AddCollactableToStack and RemoveCollectableFromStack (argument: the
    // collectable that joined or left); only this badge's own mask counts.
    void Stacked(const engine::Arg& o);
    void Unstacked(const engine::Arg& o);

    void OnEnabled() override;
    void OnStart() override;

private:
    bool OwnMask(const engine::Arg& o) const;
    void FadeTo(float alpha);
};

}  // namespace game
