/*
 * Turns a co_await on one of the wait helpers into a TaskWait stored in the coroutine's promise,
 * stamped with the scheduler's clocks so that it can later be tested for being over.
 */
#include "engine/core/TimedTask.h"

#include "engine/core/TaskScheduler.h"

namespace engine {

namespace detail {
void WaitAwaiter::await_suspend(TimedTask::Handle h) {
    TaskWait& w = h.promise().wait;
    w = std::move(wait);
    TaskScheduler* s = h.promise().scheduler;
    if (!s) return;
    w.frameSet = s->FrameNow();
    // Until here `until` holds a duration; adding the clock makes it a deadline: 2 seconds awaited
    // at 10.5 gives 12.5.
    if (w.kind == WaitKind::ScaledSeconds) w.until += s->ScaledNow();
    if (w.kind == WaitKind::RealSeconds) w.until += s->RealNow();
}
}  // namespace detail

detail::WaitAwaiter WaitSeconds(float seconds) {
    return {TaskWait{WaitKind::ScaledSeconds, static_cast<double>(seconds), 0, {}}};
}
detail::WaitAwaiter WaitSecondsRealtime(float seconds) {
    return {TaskWait{WaitKind::RealSeconds, static_cast<double>(seconds), 0, {}}};
}
detail::WaitAwaiter NextFrame() {
    return {TaskWait{WaitKind::NextFrame, 0.0, 0, {}}};
}
detail::WaitAwaiter EndOfFrame() {
    return {TaskWait{WaitKind::EndOfFrame, 0.0, 0, {}}};
}
detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    return {TaskWait{WaitKind::Until, 0.0, 0, std::move(predicate)}};
}

}  // namespace engine
