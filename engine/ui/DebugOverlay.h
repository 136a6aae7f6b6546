#pragma once
// A corner of debug text over the game (haptic pulses, and whatever else a run wants to show),
// refreshed every frame from a text source. Kept across scene loads.
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace engine {

class Runtime;
class TextLabel;
class AnchoredRect;

class DebugOverlay final : public Component {
public:
    std::function<std::string()> source;

    // Makes the overlay's objects (a top-left label on its own canvas) and returns it.
    static DebugOverlay& Create(Runtime& runtime, std::function<std::string()> source);
    void OnAfterFrame() override;
    const std::string& Text() const;

private:
    TextLabel* label_ = nullptr;
    AnchoredRect* backdrop_ = nullptr;  // sized to the text each frame
};

}  // namespace engine
