// The members of the window that the desktop and the browser windows share: what a frame takes
// from the window's events, and the input source that reads its fingers.
#include "engine/platform/Window.h"

namespace engine {

bool Window::TakeResized() {
    const bool r = resized_;
    resized_ = false;
    return r;
}

std::vector<std::string> Window::TakeKeys() {
    std::vector<std::string> keys;
    keys.swap(keys_);
    return keys;
}

std::unique_ptr<InputSource> Window::MakeInputSource() const {
    return WindowInput::Source(input_);
}

}  // namespace engine
