#pragma once
// The scene's playable characters as the interface sees them: the progress bar follows the
// first one. The component that owns the characters implements it, and the interface finds
// that component among the scene's, so it needs nothing of how characters are switched.
namespace engine {
class SceneObject;
}

namespace game {

class CharacterList {
public:
    // The character in `index`, or null outside the list or when it is gone.
    virtual engine::SceneObject* GetCharacter(int index) const = 0;

protected:
    ~CharacterList() = default;
};

}  // namespace game
