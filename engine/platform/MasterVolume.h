#pragma once
// The master audio volume (the listener gain): 0 mutes everything at once. The audio backend
// replaces this default, which only remembers the value.
namespace engine {

class MasterVolume {
public:
    virtual ~MasterVolume() = default;
    virtual float Get() const { return volume_; }
    virtual void Set(float volume) { volume_ = volume; }

private:
    float volume_ = 1.0f;
};

}  // namespace engine
