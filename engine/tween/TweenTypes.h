#pragma once
// The selectors of tween settings that scene data stores (by number), and their registration.
namespace engine {

enum class LoopType : int {
    Restart = 0,      // each loop starts again from the start value
    Yoyo = 1,         // odd loops play backwards
    Incremental = 2,  // each loop continues from where the last one ended
};

enum class TweenUpdate : int {
    Frame = 0,        // scaled frame time, after the timed tasks
    PhysicsStep = 1,  // inside each fixed step, before the simulation
    Unscaled = 2,     // real frame time; runs at time scale 0
};

enum class RotateMode : int {
    Shortest = 0,  // the shortest turn to the target orientation
    Plain = 1,     // Euler angles interpolated as numbers (may turn the long way or past 360)
};

enum class PathType : int {
    Straight = 0,
    CatmullRom = 1,
    CubicBezier = 2,  // after the start: handle, handle, point for each segment
};

enum class PathMode : int {
    Ignore = 0,  // orientation in full 3D
    Full3D = 1,
    TopDown2D = 2,       // turns about the up axis only
    Sidescroller2D = 3,  // turns about the forward axis only
};

// Registers Ease, LoopType, TweenUpdate, RotateMode, PathType and PathMode.
void RegisterTweenEnums();

}  // namespace engine
