#pragma once
// The name a mistyped one most likely meant: a scene name, a flag. Letter case is a slip too
// (the same name in other letter case is the closest of all).
#include <string>
#include <vector>

namespace engine {

// The closest of `names` to `wanted` when it is a likely typing slip (a few letters off),
// else empty.
std::string CloseMatch(const std::string& wanted, const std::vector<std::string>& names);

// "no scene 'x' in the build", the close match of a mistyped name, and the build's scenes
// (by name), as the desktop and the page say it.
std::string UnknownSceneMessage(const std::string& wanted, const std::vector<std::string>& scenes);

}  // namespace engine
