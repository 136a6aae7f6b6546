#pragma once
// A group of an audio mixer with exposed float parameters ("Pitch" scales the pitch of the
// group's sources). Reading a parameter can fail (an unknown name, or a backend that lost its
// device), which callers must handle. The audio backend implements it on OpenAL; the
// in-memory form below serves headless runs without audio and tests.
#include <map>
#include <string>

namespace engine {

class MixerGroup {
public:
    virtual ~MixerGroup() = default;
    virtual const std::string& Name() const = 0;
    // False when the parameter cannot be read; `out` is then unchanged.
    virtual bool GetFloat(const std::string& parameter, float& out) const = 0;
    // False when the parameter does not exist.
    virtual bool SetFloat(const std::string& parameter, float value) = 0;
};

// Keeps exposed parameters in a map; a parameter not exposed cannot be read or set.
class InMemoryMixerGroup final : public MixerGroup {
public:
    explicit InMemoryMixerGroup(std::string name,
                                std::map<std::string, float> exposed = {{"Pitch", 1.0f}})
        : name_(std::move(name)), parameters_(std::move(exposed)) {}
    const std::string& Name() const override { return name_; }
    bool GetFloat(const std::string& parameter, float& out) const override {
        if (failReads_) return false;
        auto it = parameters_.find(parameter);
        if (it == parameters_.end()) return false;
        out = it->second;
        return true;
    }
    bool SetFloat(const std::string& parameter, float value) override {
        auto it = parameters_.find(parameter);
        if (it == parameters_.end()) return false;
        it->second = value;
        return true;
    }
    // Makes every read fail, as a backend that lost its device does (tests).
    void SetFailReads(bool fail) { failReads_ = fail; }

private:
    std::string name_;
    std::map<std::string, float> parameters_;
    bool failReads_ = false;
};

}  // namespace engine
