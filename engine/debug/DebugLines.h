#pragma once
// Line segments to draw over the scene for one frame (collider outlines and other debug
// views). Producers add lines while `enabled`; the renderer draws and clears them each frame.
#include <vector>

#include "engine/core/Math.h"
#include "engine/runtime/Runtime.h"

namespace engine {

class DebugLines final : public RuntimeService {
public:
    struct Line {
        Vec3 from;
        Vec3 to;
        Rgba color;
    };
    explicit DebugLines(Runtime&) {}

    bool enabled = false;
    void Add(const Vec3& from, const Vec3& to, const Rgba& color) {
        if (enabled) lines_.push_back(Line{from, to, color});
    }
    const std::vector<Line>& Lines() const { return lines_; }
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
};

}  // namespace engine
