#pragma once
// The tween service. This first form only knows how to stop everything, which the game loop
// does at every scene start; the moving tweens join it with the physics layer.
namespace engine {

class TweenService {
public:
    virtual ~TweenService() = default;
    // Stops every running tween without completing it; returns how many were stopped.
    virtual int KillAll() { return 0; }
};

}  // namespace engine
