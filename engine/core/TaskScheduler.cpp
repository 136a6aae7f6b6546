/*
 * Runs coroutine tasks and delayed method calls on behalf of components. Start runs a task up to
 * its first suspension; after that RunFramePass resumes it when its wait is ready, or
 * RunEndOfFrame does if it waits for the end of the frame. Resume hands ended, failed and stopped
 * tasks to Finish, which destroys the coroutine and sets the flag shared with its TaskHandle.
 * Entries leave the list through Compact, which is held back while passDepth_ shows that a loop or
 * a starting task is still using them.
 */
#include "engine/core/TaskScheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// Delays arrive as floats; 0.1f is a little more than 0.1, so six 1/60 s frames would miss a
// 0.1 s wait without some slack.
constexpr double kClockSlack = 1e-5;
}  // namespace

// A coroutine handle does not free its frame by itself, so the remaining tasks have to be
// destroyed explicitly.
TaskScheduler::~TaskScheduler() {
    Clear();
}

double TaskScheduler::ScaledNow() const {
    return time_.time;
}
double TaskScheduler::RealNow() const {
    return time_.unscaledTime;
}
long TaskScheduler::FrameNow() const {
    return time_.frameCount;
}

// The task's first stretch runs inside this call, so it may already be finished when the handle is
// returned. The handle shares the flag and stays usable after the entry is gone. An empty task
// gives an empty handle.
TaskHandle TaskScheduler::Start(Component& owner, TimedTask task) {
    TimedTask::Handle h = task.Release();
    if (!h) return TaskHandle();
    auto entry = std::make_unique<Task>();
    entry->handle = h;
    entry->owner = &owner;
    entry->finished = std::make_shared<bool>(false);
    h.promise().scheduler = this;
    TaskHandle handle(entry->finished);
    Task* raw = entry.get();
    tasks_.push_back(std::move(entry));
    ++passDepth_;  // the vector may grow while the task runs; keep entries in place
    Resume(*raw);
    --passDepth_;
    if (passDepth_ == 0) Compact();
    return handle;
}

void TaskScheduler::Resume(Task& task) {
    if (task.stopped || !task.handle) return;
    // Tells Finish that the coroutine is executing, so a task that stops itself is only marked and
    // gets destroyed below, after it has suspended.
    task.running = true;
    task.handle.resume();
    task.running = false;
    // The exception is rethrown only to get at its message; it is logged and ends this task,
    // without reaching the caller or the other tasks.
    if (task.handle.promise().error) {
        try {
            std::rethrow_exception(task.handle.promise().error);
        } catch (const std::exception& e) {
            const std::string who = task.owner ? task.owner->TypeName() : std::string("?");
            Log::Error("timed task of " + who + " failed: " + e.what());
        } catch (...) {
            Log::Error("timed task failed with an unknown error");
        }
        Finish(task);
        return;
    }
    if (task.stopped || task.handle.done()) Finish(task);
}

// Can be called again on a finished task, since the handle is null by then. The shared flag turns
// true only after the coroutine is destroyed, not when a running task is merely marked.
void TaskScheduler::Finish(Task& task) {
    if (task.running) {
        task.stopped = true;  // destroyed once it suspends
        return;
    }
    if (task.handle) {
        task.handle.destroy();
        task.handle = nullptr;
    }
    task.stopped = true;
    if (task.finished) *task.finished = true;
}

void TaskScheduler::Stop(const TaskHandle& handle) {
    if (!handle.State()) return;
    for (auto& t : tasks_) {
        // The shared flag doubles as the task's identity, so pointers are compared, not values. A
        // handle whose entry is already removed matches nothing.
        if (t->finished == handle.State()) {
            Finish(*t);
            break;
        }
    }
    if (passDepth_ == 0) Compact();
}

// Affects tasks only; the owner's delayed calls stay queued until CancelCallLater.
void TaskScheduler::StopAll(const Component& owner) {
    for (auto& t : tasks_) {
        if (t->owner == &owner && !t->stopped) Finish(*t);
    }
    if (passDepth_ == 0) Compact();
}

// Stopped entries can stay in the list until the next Compact, so the size of the list would count
// too many.
size_t TaskScheduler::RunningCount() const {
    return static_cast<size_t>(
        std::count_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->stopped; }));
}

size_t TaskScheduler::RunningCount(const Component& owner) const {
    return static_cast<size_t>(std::count_if(tasks_.begin(), tasks_.end(), [&](const auto& t) {
        return !t->stopped && t->owner == &owner;
    }));
}

// Timed and next-frame waits also need a later frame than the one they were set in: a wait of 0
// seconds set in frame 10 is ready in frame 11 at the earliest. Until has no such check and is
// ready at once without a predicate. EndOfFrame is never ready here, as RunEndOfFrame handles it.
bool TaskScheduler::Ready(const TaskWait& w) const {
    switch (w.kind) {
        case WaitKind::None:
            return true;
        case WaitKind::ScaledSeconds:
            return FrameNow() > w.frameSet && ScaledNow() + kClockSlack >= w.until;
        case WaitKind::RealSeconds:
            return FrameNow() > w.frameSet && RealNow() + kClockSlack >= w.until;
        case WaitKind::NextFrame:
            return FrameNow() > w.frameSet;
        case WaitKind::EndOfFrame:
            return false;
        case WaitKind::Until:
            return !w.predicate || w.predicate();
    }
    return false;
}

void TaskScheduler::RunFramePass() {
    // Delayed calls first, in order of due time.
    if (!calls_.empty()) {
        // Due calls are moved out before any is made, because a called method may add to calls_
        // and invalidate the iterators. A call it queues with no delay therefore waits for the
        // next pass.
        std::vector<Call> due;
        for (auto it = calls_.begin(); it != calls_.end();) {
            if (it->due <= ScaledNow() + kClockSlack) {
                due.push_back(std::move(*it));
                it = calls_.erase(it);
            } else {
                ++it;
            }
        }
        // Calls due at the same time run in the order they were queued.
        std::sort(due.begin(), due.end(), [](const Call& a, const Call& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        for (auto& call : due) {
            Component* target = call.target;
            const TypeInfo* type = target->Type();
            if (!type || !TypeRegistry::Get().Invoke(*target, *type, call.method, Arg())) {
                Log::Error("CallLater: " + target->TypeName() + " has no method '" + call.method +
                           "'");
            }
        }
    }
    ++passDepth_;
    // The count is fixed up front, so tasks started during the pass, which already had their first
    // run in Start, are not resumed again. Indexes survive growth of the vector, and `t` stays
    // valid because the entries live on the heap.
    const size_t count = tasks_.size();
    for (size_t i = 0; i < count; ++i) {
        Task& t = *tasks_[i];
        if (t.stopped || t.running || !t.handle) continue;
        const TaskWait& w = t.handle.promise().wait;
        if (w.kind == WaitKind::EndOfFrame) continue;
        if (Ready(w)) Resume(t);
    }
    --passDepth_;
    if (passDepth_ == 0) Compact();
}

// Each task is visited once, so one that waits for the end of the frame again is resumed by the
// next call, not in this loop.
void TaskScheduler::RunEndOfFrame() {
    ++passDepth_;
    const size_t count = tasks_.size();
    for (size_t i = 0; i < count; ++i) {
        Task& t = *tasks_[i];
        if (t.stopped || t.running || !t.handle) continue;
        if (t.handle.promise().wait.kind == WaitKind::EndOfFrame) Resume(t);
    }
    --passDepth_;
    if (passDepth_ == 0) Compact();
}

// Called only at passDepth_ 0: erasing earlier would shift the indexes of a running loop and free
// a Task that Resume still refers to.
void TaskScheduler::Compact() {
    tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(),
                                [](const auto& t) { return t->stopped && !t->running; }),
                 tasks_.end());
}

// Due on the scaled clock. A negative delay counts as 0: -1 at time 5 is due at 5.
void TaskScheduler::CallLater(Component& owner, std::string method, float delaySeconds) {
    calls_.push_back(Call{&owner, &owner, std::move(method),
                          ScaledNow() + static_cast<double>(std::max(0.0f, delaySeconds)),
                          nextCallOrder_++});
}

// An empty method name stands for all calls of the owner, here and in IsCallLaterPending.
void TaskScheduler::CancelCallLater(const Component& owner, std::string_view method) {
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                                [&](const Call& c) {
                                    return c.owner == &owner &&
                                           (method.empty() || c.method == method);
                                }),
                 calls_.end());
}

bool TaskScheduler::IsCallLaterPending(const Component& owner, std::string_view method) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
        return c.owner == &owner && (method.empty() || c.method == method);
    });
}

// Tasks go through Finish before the list is dropped, so handles still held elsewhere see them as
// finished.
void TaskScheduler::Clear() {
    for (auto& t : tasks_) {
        t->running = false;
        Finish(*t);
    }
    tasks_.clear();
    calls_.clear();
}

}  // namespace engine
