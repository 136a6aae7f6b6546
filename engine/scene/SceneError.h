#pragma once
// SceneError: a scene, template or build-list file could not be used. what() is the first
// problem (one line); Problems() lists every problem found, in file order.
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class SceneError : public std::runtime_error {
public:
    explicit SceneError(std::string problem);
    explicit SceneError(std::vector<std::string> problems);

    const std::vector<std::string>& Problems() const { return problems_; }

private:
    std::vector<std::string> problems_;
};

}  // namespace engine
