#pragma once
// Something whose opacity a tween can drive (the canvas's canvas groups implement it).
namespace engine {

class AlphaTarget {
public:
    virtual ~AlphaTarget() = default;
    virtual float GetAlpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
};

}  // namespace engine
