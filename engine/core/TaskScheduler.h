#pragma once
// Runs the timed tasks and the delayed method calls (CallLater) of all components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/TimedTask.h"

namespace engine {

class Component;
class Time;

class TaskScheduler {
public:
    explicit TaskScheduler(const Time& time) : time_(time) {}
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    // Runs the task at once up to its first wait.
    TaskHandle Start(Component& owner, TimedTask task);
    void Stop(const TaskHandle& handle);
    void StopAll(const Component& owner);
    size_t RunningCount() const;
    size_t RunningCount(const Component& owner) const;

    void CallLater(Component& owner, std::string method, float delaySeconds);
    void CancelCallLater(const Component& owner, std::string_view method);
    bool IsCallLaterPending(const Component& owner, std::string_view method) const;

    // Frame step 5: due CallLater calls, then every task whose wait is over, in start order.
    void RunFramePass();
    // Frame step 8: tasks waiting for the end of the frame, in start order.
    void RunEndOfFrame();
    void Clear();

    // Clock values for the waits.
    double ScaledNow() const;
    double RealNow() const;
    long FrameNow() const;

private:
    struct Task {
        TimedTask::Handle handle;
        const Component* owner = nullptr;
        std::shared_ptr<bool> finished;
        bool running = false;
        bool stopped = false;
    };
    struct Call {
        const Component* owner;
        Component* target;
        std::string method;
        double due;
        uint64_t order;
    };
    void Resume(Task& task);
    void Finish(Task& task);
    void Compact();
    bool Ready(const TaskWait& wait) const;

    const Time& time_;
    std::vector<std::unique_ptr<Task>> tasks_;
    std::vector<Call> calls_;
    uint64_t nextCallOrder_ = 0;
    int passDepth_ = 0;
};

}  // namespace engine
