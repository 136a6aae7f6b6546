#pragma once
// Test harness: a runtime with an in-memory store, fixed 1/60 s frames, touches injected per
// frame, and the log captured.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/ScriptedInput.h"
#include "engine/runtime/Runtime.h"

namespace testsupport {

class TestWorld {
public:
    explicit TestWorld(engine::RuntimeConfig config = {});
    ~TestWorld();

    engine::Runtime& Rt() { return *runtime_; }
    engine::SceneObject* Create(std::string name, engine::SceneObject* parent = nullptr) {
        return runtime_->CreateObject(std::move(name), parent);
    }
    void Step(int frames = 1, double seconds = 1.0 / 60.0) {
        for (int i = 0; i < frames; ++i)
            runtime_->Frame(seconds);
    }
    // Touches for the next frame.
    void Touch(int finger, engine::TouchPhase phase, float x, float y) {
        touches_->Inject(finger, phase, engine::Vec2(x, y));
    }
    engine::LogCapture& Log() { return *log_; }

private:
    std::unique_ptr<engine::LogCapture> log_;
    std::unique_ptr<engine::Runtime> runtime_;
    engine::ScriptedInput* touches_ = nullptr;
};

}  // namespace testsupport
