/*
 * Gives the visible share of an image; without a fill method, `fillAmount` is ignored.
 */
#include "engine/ui/Image.h"

#include <algorithm>

namespace engine {

float Image::VisibleFill() const {
    return fillMethod == FillMethod::None ? 1.0f : std::clamp(fillAmount, 0.0f, 1.0f);
}

}  // namespace engine
