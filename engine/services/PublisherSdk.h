#pragma once
// PublisherSdk: the stand-in for the publisher's SDK. Remote configuration values come from a
// JSON file (an object of key: value, see docs/physics-and-tweens.md) and are delivered a
// configurable time after the SDK starts (by default at once, so the SDK is ready before the
// first scene starts); delivery sets the ready flag and tells every values-loaded listener.
// Level started / completed / failed reports are kept in memory for the analytics to write out.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/runtime/Runtime.h"

namespace engine {

class PublisherSdk final : public RuntimeService {
public:
    enum class LevelReport { Started, Completed, Failed };
    struct Report {
        LevelReport kind;
        int level;
        friend bool operator==(const Report&, const Report&) = default;
    };

    explicit PublisherSdk(Runtime& runtime);

    // The SDK's core object has started and the remote values have been delivered.
    bool IsReady() const { return ready_; }

    // Larger answers than this are refused unread; real ones are a few hundred bytes.
    static constexpr std::uintmax_t kMaxValuesFileBytes = 1 << 20;

    // Reads the values to deliver from a JSON file. A missing, non-regular, oversized or bad
    // file (malformed, nested too deep, a number beyond a double) is logged (naming the file and
    // the problem) and leaves the values as they were; returns whether it was read.
    bool LoadValuesFromFile(const std::filesystem::path& file);
    // The values to deliver, as a JSON object (tests, tools). Delivered at once when the SDK
    // is already ready, else at the delivery time.
    void SetValues(nlohmann::json values);
    // Delivery this many real seconds after the SDK started; 0 or less delivers now. Makes the
    // SDK not ready until then.
    void SetDeliveryDelay(float seconds);

    // Typed getters: the delivered value, or `defaultValue` when nothing was delivered under
    // the key, it has another type or it does not fit the type (logged once per key).
    float GetFloat(const std::string& key, float defaultValue) const;
    int GetInt(const std::string& key, int defaultValue) const;
    bool GetBool(const std::string& key, bool defaultValue) const;
    std::string GetString(const std::string& key, const std::string& defaultValue) const;
    // A string that has no default: absent when not delivered.
    std::optional<std::string> FindString(const std::string& key) const;

    // Told every time values are delivered; returns an id for removal.
    int AddValuesLoadedListener(std::function<void()> listener);
    void RemoveValuesLoadedListener(int id);

    void ReportLevelStarted(int level) { Record({LevelReport::Started, level}); }
    void ReportLevelCompleted(int level) { Record({LevelReport::Completed, level}); }
    void ReportLevelFailed(int level) { Record({LevelReport::Failed, level}); }
    // Where reports go besides the in-memory list (the analytics log on the desktop).
    void SetReportSink(std::function<void(const Report&)> sink) { sink_ = std::move(sink); }
    static const char* ReportName(LevelReport kind);
    const std::vector<Report>& Reports() const { return reports_; }

private:
    void Deliver();
    const nlohmann::json* Lookup(const std::string& key) const;
    void WrongType(const std::string& key, const char* expected) const;

    Runtime& runtime_;
    nlohmann::json pending_ = nlohmann::json::object();
    nlohmann::json delivered_ = nlohmann::json::object();
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    std::vector<Report> reports_;
    std::function<void(const Report&)> sink_;
    void Record(const Report& report) {
        reports_.push_back(report);
        if (sink_) sink_(report);
    }
    mutable std::set<std::string> reportedKeys_;
    double startTime_ = 0.0;
    double deliverAt_ = 0.0;
    int nextListener_ = 0;
    bool ready_ = false;
    bool waiting_ = false;
};

}  // namespace engine
