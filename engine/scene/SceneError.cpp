/*
 * Builds the exception from one problem or a list, with the first entry doubling as the what()
 * text.
 */
#include "engine/scene/SceneError.h"

#include <utility>

namespace engine {

namespace {
std::string First(const std::vector<std::string>& problems) {
    return problems.empty() ? std::string("scene error") : problems.front();
}
}  // namespace

SceneError::SceneError(std::string problem)
    : std::runtime_error(problem), problems_{std::move(problem)} {}

SceneError::SceneError(std::vector<std::string> problems)
    : std::runtime_error(First(problems)), problems_(std::move(problems)) {
    // An empty list gets the fallback text, so Problems() has at least one entry.
    if (problems_.empty()) problems_.push_back(what());
}

}  // namespace engine
