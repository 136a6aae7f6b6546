/*
 * Counts review requests, keeps the latest one's time and logs each request.
 */
#include "engine/services/ReviewPrompt.h"

#include "engine/core/Log.h"

namespace engine {

void ReviewPrompt::RequestReview(double time) {
    ++timesAsked_;
    lastAskedAt_ = time;
    Log::Info("store review prompt requested");
}

}  // namespace engine
