#pragma once
// The runtime's clocks. `frameTime` is the scaled length of the current frame (inside a fixed
// step it reads as the step); unscaled clocks keep running while `scale` is 0.
namespace engine {

class Time {
public:
    float frameTime = 0.0f;          // scaled seconds of this frame (or of this physics step)
    float unscaledFrameTime = 0.0f;  // real seconds of this frame, capped
    double time = 0.0;               // scaled seconds since the runtime started
    double unscaledTime = 0.0;       // real seconds since the runtime started
    float scale = 1.0f;
    float physicsStep = 0.02f;  // scaled seconds per fixed step
    float maxFrameTime = 1.0f / 3.0f;
    int maxStepsPerFrame = 5;
    long frameCount = 0;
    int targetFrameRate = -1;    // -1: the platform's default
    double sceneLoadTime = 0.0;  // `time` when the active scene was loaded
    bool inPhysicsStep = false;

    double SinceSceneLoad() const { return time - sceneLoadTime; }
};

}  // namespace engine
