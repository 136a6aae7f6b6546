/*
 * Every disable and destroy path ends in Release, which may run repeatedly and stops tasks only
 * when ReleaseEvents returns true.
 */
#include "framework/ScriptBase.h"

namespace OrvGameBase {

void ScriptBase::Release() {
    if (ReleaseEvents()) StopAllTasks();
}

void ScriptBase::BeforeEnabled() {
    safeToGo = false;
}

void ScriptBase::OnDisabled() {
    Release();
}

void ScriptBase::OnDestroyed() {
    OnDisabled();
}

void ScriptBase::AfterDisabled() {
    Release();
}

void ScriptBase::AfterDestroyed() {
    Release();
}

}  // namespace OrvGameBase
