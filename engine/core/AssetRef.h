#pragma once
// A reference to an asset file (a template to clone), by its path inside assets/.
#include <string>

namespace engine {

struct AssetRef {
    std::string path;
    bool IsSet() const { return !path.empty(); }
    friend bool operator==(const AssetRef&, const AssetRef&) = default;
};

}  // namespace engine
