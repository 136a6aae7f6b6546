#pragma once
// The test ad network's full-screen "Test ad" panel, drawn on an interface canvas above
// everything else (a close button for rewarded ads). Lives on an object kept across scene
// loads while it shows.
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/services/AdNetwork.h"

namespace engine {

class Runtime;
class SceneObject;

class TestAdPanel final : public AdPanel {
public:
    explicit TestAdPanel(Runtime& runtime) : runtime_(runtime) {}
    ~TestAdPanel() override;
    void Show(const std::string& title, bool withCloseButton,
              std::function<void()> onClose) override;
    void Hide() override;
    bool IsShown() const { return static_cast<bool>(panel_); }

private:
    Runtime& runtime_;
    Ref<SceneObject> panel_;
};

}  // namespace engine
