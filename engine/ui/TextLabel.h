#pragma once
// A line (or lines) of interface text in its rectangle: DejaVu Sans at `fontSize` canvas
// units, coloured and aligned. Rich-text markup is not interpreted; the game only sets plain
// strings.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class TextAlign { Left = 0, Center = 1, Right = 2 };
enum class TextVerticalAlign { Top = 0, Middle = 1, Bottom = 2 };

class TextLabel : public Component {
public:
    std::string text;
    float fontSize = 36.0f;
    Rgba color{0.0f, 0.0f, 0.0f, 1.0f};
    TextAlign alignment = TextAlign::Center;
    TextVerticalAlign verticalAlignment = TextVerticalAlign::Middle;
    bool raycastTarget = false;

    void SetText(std::string value) { text = std::move(value); }
    const std::string& GetText() const { return text; }
};

}  // namespace engine
