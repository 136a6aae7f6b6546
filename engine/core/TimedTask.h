#pragma once
// Timed tasks: C++20 coroutines owned by a component. Starting one runs it at once up to its
// first wait; the runtime resumes it when the wait is over. Waits:
//   co_await WaitSeconds(s);          scaled game time
//   co_await WaitSecondsRealtime(s);  unscaled time
//   co_await NextFrame();             the next frame's task pass
//   co_await EndOfFrame();            after this frame's rendering
//   co_await WaitUntil(pred);         the first task pass where pred() is true
// Stopping the owner (disable, destroy, deactivation) stops its tasks.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

namespace engine {

class TaskScheduler;

enum class WaitKind { None, ScaledSeconds, RealSeconds, NextFrame, EndOfFrame, Until };

struct TaskWait {
    WaitKind kind = WaitKind::None;
    double until = 0.0;               // clock value for the seconds waits
    long frameSet = 0;                // frame in which the wait began
    std::function<bool()> predicate;  // WaitUntil
};

class TimedTask {
public:
    struct promise_type {
        TaskWait wait;
        std::exception_ptr error;
        TaskScheduler* scheduler = nullptr;

        TimedTask get_return_object() {
            return TimedTask(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    TimedTask() = default;
    explicit TimedTask(Handle h) : handle_(h) {}
    TimedTask(TimedTask&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    TimedTask& operator=(TimedTask&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = other.handle_;
            other.handle_ = nullptr;
        }
        return *this;
    }
    TimedTask(const TimedTask&) = delete;
    TimedTask& operator=(const TimedTask&) = delete;
    ~TimedTask() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine to the scheduler.
    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    Handle handle_ = nullptr;
};

// Identifies a started task; stays valid (and reports not running) after the task ends.
class TaskHandle {
public:
    TaskHandle() = default;
    bool IsRunning() const { return state_ && !*state_; }
    explicit operator bool() const { return IsRunning(); }
    // Internal: a shared "finished" flag set by the scheduler.
    explicit TaskHandle(std::shared_ptr<bool> finished) : state_(std::move(finished)) {}
    const std::shared_ptr<bool>& State() const { return state_; }
    bool operator==(const TaskHandle& other) const { return state_ == other.state_; }

private:
    std::shared_ptr<bool> state_;
};

namespace detail {
struct WaitAwaiter {
    TaskWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(TimedTask::Handle h);
    void await_resume() const noexcept {}
};
}  // namespace detail

detail::WaitAwaiter WaitSeconds(float seconds);
detail::WaitAwaiter WaitSecondsRealtime(float seconds);
detail::WaitAwaiter NextFrame();
detail::WaitAwaiter EndOfFrame();
detail::WaitAwaiter WaitUntil(std::function<bool()> predicate);

}  // namespace engine
