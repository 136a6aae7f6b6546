#pragma once
// Answers "is pointer N over an interface element" for gameplay input. The interface canvas
// implements it; until a canvas exists no dispatcher is active and nothing is over anything.
namespace engine {

class PointerOverUi {
public:
    virtual ~PointerOverUi() = default;
    // True while an interface input dispatcher is active in the scene.
    virtual bool DispatcherActive() const { return false; }
    virtual bool IsPointerOverElement(int /*pointerId*/) const { return false; }
};

}  // namespace engine
