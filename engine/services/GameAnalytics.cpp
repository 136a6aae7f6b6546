/*
 * Turns game events into numbered, time-stamped JSON lines, kept in memory and, when there is a
 * data directory, appended to a file. The event methods refuse to run before initialization, then
 * build an object and pass it to AppendLine, the one place that stamps, stores and writes.
 * AppendLine makes no such check itself. The file is opened by the first line that needs it, not
 * at construction.
 */
#include "engine/services/GameAnalytics.h"

#include <chrono>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/platform/BoundedFile.h"

namespace engine {

namespace {

std::string UtcNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    // The remainder keeps the part below a second, which tm cannot hold: 1700000000123 ms leaves
    // 123.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[96];
    // tm counts years from 1900 and months from 0, so tm_year 124 with tm_mon 0 prints as 2024-01.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<int>(ms));
    return buf;
}

}  // namespace

GameAnalytics::GameAnalytics(Runtime& runtime)
    : GameAnalytics(runtime.Prefs().File().parent_path()) {}

GameAnalytics::GameAnalytics(std::filesystem::path dataDirectory) {
    // For an empty directory file_ stays empty, which AppendLine takes as memory only.
    if (!dataDirectory.empty()) file_ = std::move(dataDirectory) / "analytics.jsonl";
}

const char* GameAnalytics::Name(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
    }
    return "?";
}

const char* GameAnalytics::Name(AdAction action) {
    switch (action) {
        case AdAction::Show:
            return "show";
        case AdAction::RewardReceived:
            return "reward_received";
        case AdAction::FailedShow:
            return "failed_show";
        case AdAction::Clicked:
            return "clicked";
        case AdAction::Request:
            return "request";
    }
    return "?";
}

const char* GameAnalytics::Name(AdType type) {
    switch (type) {
        case AdType::Interstitial:
            return "interstitial";
        case AdType::RewardedVideo:
            return "rewarded_video";
        case AdType::Banner:
            return "banner";
    }
    return "?";
}

void GameAnalytics::Initialize() {
    if (initialized_) return;
    // Set whatever the write returns, so a failing file neither blocks later events nor leads to a
    // second initialize line.
    initialized_ = true;
    AppendLine({{"event", "initialize"}});
}

bool GameAnalytics::ProgressionEvent(ProgressionStatus status, const std::string& progression) {
    if (!initialized_) {
        if (!warnedUninitialized_) Log::Warning("analytics: event before Initialize, dropped");
        warnedUninitialized_ = true;
        return false;
    }
    return AppendLine(
        {{"event", "progression"}, {"status", Name(status)}, {"progression", progression}});
}

bool GameAnalytics::AdEvent(AdAction action, AdType type, const std::string& networkName,
                            const std::string& placement) {
    if (!initialized_) {
        if (!warnedUninitialized_) Log::Warning("analytics: event before Initialize, dropped");
        warnedUninitialized_ = true;
        return false;
    }
    return AppendLine({{"event", "ad"},
                       {"action", Name(action)},
                       {"adType", Name(type)},
                       {"network", networkName},
                       {"placement", placement}});
}

bool GameAnalytics::AppendLine(nlohmann::json line) {
    // A bare value is wrapped so that the keys below can be added: 5 becomes {"value":5}.
    if (!line.is_object()) line = {{"value", std::move(line)}};
    // The number advances even when the write fails, so the file's seq can have gaps. A caller's
    // own "seq" or "time" is overwritten.
    line["seq"] = ++sequence_;
    line["time"] = UtcNow();
    // Invalid UTF-8 in a caller's string would make dump() throw; replace it instead.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Stored before any file work, so a line that returns false below is still in Lines().
    lines_.push_back(text);
    if (file_.empty()) return true;
    if (!out_.is_open()) {
        std::error_code ec;
        std::filesystem::create_directories(file_.parent_path(), ec);
        if (const std::string why = CheckFileToOpen(file_); !why.empty()) {
            if (!warnedWrite_) Log::Warning("analytics: " + file_.string() + " " + why);
            warnedWrite_ = true;
            return false;
        }
        out_.open(file_, std::ios::app);
    }
    if (out_.is_open()) {
        out_ << text << '\n';
        out_.flush();
    }
    if (!out_.is_open() || !out_.good()) {
        if (!warnedWrite_) Log::Warning("analytics: cannot write " + file_.string());
        warnedWrite_ = true;
        // Closing makes the next call check and open the file again, so writing can resume once
        // the cause is gone; the warning is not repeated.
        out_.close();
        out_.clear();
        return false;
    }
    return true;
}

}  // namespace engine
