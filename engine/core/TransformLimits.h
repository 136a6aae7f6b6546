#pragma once
// The room a scene's transforms (and the clips that animate them) may use. Beyond it the
// world's arithmetic leaves the finite numbers within a few frames (distances squared, the
// physics of a huge collider, a camera following an object that far) although every value read
// fits a float. A course spans a few hundred units, so a hundred thousand is far past any level
// and a scale of ten thousand past any piece.
namespace engine {

inline constexpr float kMaxPosition = 100000.0f;
inline constexpr float kMaxScale = 10000.0f;
inline constexpr float kMaxDegrees = 100000.0f;

}  // namespace engine
