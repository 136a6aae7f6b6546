#pragma once
// ScriptBase: the base of game components that use the event bus. Every subscription made
// through it is recorded, and all of them are released (with the component's timed tasks)
// when the component is disabled or destroyed, so no listener of a dead object stays on the
// process-wide bus.
#include "engine/core/Component.h"
#include "framework/TrackedSubscriber.h"

namespace OrvGameBase {

extern template class TrackedSubscriber<engine::Component>;

class ScriptBase : public TrackedSubscriber<engine::Component> {
public:
    // Releases the subscriptions and stops the timed tasks. Subclasses that override it call
    // the base; the destroy step runs it too.
    void OnDisabled() override;
    void OnDestroyed() override;

protected:
    void BeforeEnabled() override;
    // These release as well, so a subclass that forgets to call its base still releases.
    void AfterDisabled() override;
    void AfterDestroyed() override;

private:
    void Release();
};

}  // namespace OrvGameBase
