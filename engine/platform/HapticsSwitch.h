#pragma once
// The haptics service's on/off switch. The haptics backend replaces this default.
namespace engine {

class HapticsSwitch {
public:
    virtual ~HapticsSwitch() = default;
    virtual bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled) { enabled_ = enabled; }

private:
    bool enabled_ = true;
};

}  // namespace engine
