#pragma once
// A problem in an animation controller or clip file; what() names the file and the field.
#include <stdexcept>

namespace engine {

class AnimDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
