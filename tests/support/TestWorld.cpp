/*
 * Registers the game's types and starts the log capture before the runtime exists, and ends the
 * capture after the runtime is gone.
 */
#include "tests/support/TestWorld.h"

#include "game/GameTypes.h"

namespace testsupport {

TestWorld::TestWorld(engine::RuntimeConfig config) {
    game::RegisterGameTypes();
    log_ = std::make_unique<engine::LogCapture>();
    runtime_ = std::make_unique<engine::Runtime>(std::move(config));
    auto touches = std::make_unique<engine::ScriptedInput>();
    // The runtime takes ownership on the next line; this plain pointer stays for injecting
    // touches.
    touches_ = touches.get();
    runtime_->SetInputSource(std::move(touches));
}

TestWorld::~TestWorld() {
    runtime_.reset();
    log_.reset();
}

}  // namespace testsupport
