#pragma once
// A component that counts the calls of its "Hit" method, for wiring scene actions in tests.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "game/motion/SceneAction.h"

namespace motiontest {

class CallCounter : public engine::Component {
public:
    int hits = 0;
    void Hit() { ++hits; }

    static void Register() {
        static bool done = false;
        if (done) return;
        done = true;
        engine::TypeRegistry::Get()
            .Register<CallCounter>("MotionTestCallCounter")
            .Method("Hit", &CallCounter::Hit);
    }
    // An action calling this counter's Hit (the type must be registered before it is made).
    game::SceneAction Action() {
        return game::SceneAction{
            {OrvGameBase::SceneCall{engine::Ref<engine::Component>(this), "Hit"}}};
    }
};

}  // namespace motiontest
