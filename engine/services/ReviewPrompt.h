#pragma once
// The store review prompt: a platform call that, on the desktop, records that it was asked
// (and logs one line) so that runs and tests can see it.
#include "engine/runtime/Runtime.h"

namespace engine {

class ReviewPrompt final : public RuntimeService {
public:
    ReviewPrompt() = default;
    explicit ReviewPrompt(Runtime&) {}

    void RequestReview(double time = 0.0);
    int TimesAsked() const { return timesAsked_; }
    bool WasAsked() const { return timesAsked_ > 0; }
    double LastAskedAt() const { return lastAskedAt_; }

private:
    int timesAsked_ = 0;
    double lastAskedAt_ = 0.0;
};

}  // namespace engine
