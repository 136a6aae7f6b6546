#pragma once
// The desktop game-analytics backend: every event is one JSON line appended to
// analytics.jsonl in the data directory and flushed at once, so a crash loses nothing already
// reported. Initialise once; events before that are refused. The publisher SDK stand-in
// writes its level reports through AppendLine into the same file. As a runtime service it
// is reached with runtime.Service<GameAnalytics>().
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/runtime/Runtime.h"

namespace engine {

enum class ProgressionStatus { Start, Complete, Fail };
enum class AdAction { Show, RewardReceived, FailedShow, Clicked, Request };
enum class AdType { Interstitial, RewardedVideo, Banner };

class GameAnalytics final : public RuntimeService {
public:
    // The service of a runtime writes into the data directory that holds the runtime's store
    // (in memory when the store is).
    explicit GameAnalytics(Runtime& runtime);
    // An empty directory keeps the lines in memory only (tests, runs without a data folder).
    explicit GameAnalytics(std::filesystem::path dataDirectory);

    // The first call writes an "initialize" line; later calls change nothing.
    void Initialize();
    bool IsInitialized() const { return initialized_; }

    // False when the event was not recorded (not initialised, or the file cannot be written;
    // each problem is logged once).
    bool ProgressionEvent(ProgressionStatus status, const std::string& progression);
    bool AdEvent(AdAction action, AdType type, const std::string& networkName,
                 const std::string& placement);
    // Appends one object as one line, adding "seq" (1, 2, ...) and "time" (UTC, ISO 8601).
    bool AppendLine(nlohmann::json line);

    const std::filesystem::path& File() const { return file_; }       // empty in memory
    const std::vector<std::string>& Lines() const { return lines_; }  // this run's lines

    static const char* Name(ProgressionStatus status);
    static const char* Name(AdAction action);
    static const char* Name(AdType type);

private:
    std::filesystem::path file_;
    std::ofstream out_;
    std::vector<std::string> lines_;
    long sequence_ = 0;
    bool initialized_ = false;
    bool warnedUninitialized_ = false;
    bool warnedWrite_ = false;
};

}  // namespace engine
