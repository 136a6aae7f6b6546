/*
 * Clears safeToGo on entry and releases the subscriptions on whichever exit arrives.
 */
#include "framework/StateBase.h"

namespace OrvGameBase {

void StateBase::OnStateEntered() {
    safeToGo = false;
}

void StateBase::OnStateLeft() {
    ReleaseEvents();
}

void StateBase::OnStateMachineLeft() {
    ReleaseEvents();
}

}  // namespace OrvGameBase
