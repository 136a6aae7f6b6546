/*
 * Holds remote configuration values and hands them out by key and type. New values wait in
 * pending_ until Deliver copies them to delivered_, the only object the getters read, and calls
 * the listeners. Delivery happens at once while the SDK is ready, otherwise from a frame system
 * when the delay is over. Getters go through Lookup and fall back to the caller's default, with
 * one warning per key until new values are set.
 */
#include "engine/services/PublisherSdk.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/platform/BoundedFile.h"
#include "engine/scene/AssetText.h"

namespace engine {

// The first Deliver makes the SDK ready with an empty object. The frame system keeps this pointer,
// so the service must live as long as the runtime runs its systems.
PublisherSdk::PublisherSdk(Runtime& runtime)
    : runtime_(runtime), startTime_(runtime.GetTime().unscaledTime) {
    Deliver();
    runtime_.AddSystem(FrameSlot::FrameUpdate, [this] {
        // The small slack absorbs rounding: ten frames of 0.1 add up to just under 1.0 and still
        // reach a delivery due at 1.0.
        if (waiting_ && runtime_.GetTime().unscaledTime + 1e-9 >= deliverAt_) Deliver();
    });
}

// Flags and values are set before the listeners run, so a listener can read the new values. One
// that calls SetValues starts a nested delivery at once, because ready_ is already true.
void PublisherSdk::Deliver() {
    waiting_ = false;
    ready_ = true;
    // Copied, not moved: after SetDeliveryDelay empties delivered_, the next delivery needs the
    // same values again.
    delivered_ = pending_;
    // A listener may add or remove listeners: call the ones present now, from a copy.
    const auto listeners = listeners_;
    // Because of the copy, a listener removed during this round is still called, and one added
    // waits for the next delivery.
    for (const auto& [id, fn] : listeners) {
        if (fn) fn();
    }
}

bool PublisherSdk::LoadValuesFromFile(const std::filesystem::path& file) {
    // The file stands for a server's answer: anything but a plain file of modest size (a
    // device, a FIFO, a directory) is refused unread, so reading cannot hang or exhaust memory.
    std::string text;
    if (const std::string problem = ReadBoundedFile(file, kMaxValuesFileBytes, text);
        !problem.empty()) {
        Log::Warning("remote config " + file.string() + ": " + problem + "; using defaults");
        return false;
    }
    // Bounded nesting, duplicate keys and numbers beyond a double are refused with a position.
    ParsedJson parsed = ParseAssetJson(text);
    if (!parsed.problem.empty()) {
        Log::Warning("remote config " + file.string() + ": " + parsed.problem + "; using defaults");
        return false;
    }
    // Valid JSON such as [1, 2] stops here, since values are looked up by key.
    if (!parsed.value.is_object()) {
        Log::Warning("remote config " + file.string() +
                     ": expected an object of key: value; using defaults");
        return false;
    }
    // When the SDK is ready, the listeners run inside this call, before the method returns.
    SetValues(std::move(parsed.value));
    return true;
}

void PublisherSdk::SetValues(nlohmann::json values) {
    // Anything but an object becomes an empty one, so every getter then gives its default.
    pending_ = values.is_object() ? std::move(values) : nlohmann::json::object();
    // New values may be wrong in new ways, so each key may warn again.
    reportedKeys_.clear();
    if (ready_) Deliver();
}

void PublisherSdk::SetDeliveryDelay(float seconds) {
    // Written as a negation so that NaN also delivers now.
    if (!(seconds > 0.0f)) {
        Deliver();
        return;
    }
    ready_ = false;
    waiting_ = true;
    // Until the delivery, getters find nothing and return defaults.
    delivered_ = nlohmann::json::object();
    // Counted from the SDK's start, not from this call: start 2, delay 5, called at 4 gives 7. A
    // time already past is delivered at the next frame update.
    deliverAt_ = startTime_ + seconds;
}

const nlohmann::json* PublisherSdk::Lookup(const std::string& key) const {
    auto it = delivered_.find(key);
    // A JSON null counts as absent and gives the default without a warning. The pointer is good
    // only until delivered_ is next replaced.
    return it == delivered_.end() || it->is_null() ? nullptr : &*it;
}

void PublisherSdk::WrongType(const std::string& key, const char* expected) const {
    // The set is shared by all getters, so a key that warned in one stays quiet in the others.
    if (!reportedKeys_.insert(key).second) return;
    Log::Warning("remote config value '" + key + "' is not " + expected + "; using its default");
}

float PublisherSdk::GetFloat(const std::string& key, float defaultValue) const {
    const nlohmann::json* v = Lookup(key);
    if (!v) return defaultValue;
    if (!v->is_number()) {
        WrongType(key, "a number");
        return defaultValue;
    }
    // A double beyond the float range has no float value (the conversion is undefined).
    const double d = v->get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        WrongType(key, "a number within the float range");
        return defaultValue;
    }
    return static_cast<float>(d);
}

int PublisherSdk::GetInt(const std::string& key, int defaultValue) const {
    const nlohmann::json* v = Lookup(key);
    if (!v) return defaultValue;
    // 3.0 is stored as a floating-point number and is refused here, while GetFloat accepts 3.
    if (!v->is_number_integer()) {
        WrongType(key, "an integer");
        return defaultValue;
    }
    // Unsigned values are compared as unsigned: 18446744073709551615 read as signed would be -1
    // and pass. 3000000000 exceeds 2147483647 and gives the default.
    const bool fits =
        v->is_number_unsigned()
            ? v->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
            : v->get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                  v->get<std::int64_t>() <= std::numeric_limits<int>::max();
    if (!fits) {
        WrongType(key, "an integer within the int range");
        return defaultValue;
    }
    return static_cast<int>(v->get<std::int64_t>());
}

bool PublisherSdk::GetBool(const std::string& key, bool defaultValue) const {
    const nlohmann::json* v = Lookup(key);
    if (!v) return defaultValue;
    if (v->is_boolean()) return v->get<bool>();
    // 0 and 1 read as false and true; compared as 64-bit values so a huge number is no 1.
    if (v->is_number_integer() && (v->get<std::int64_t>() == 0 || v->get<std::int64_t>() == 1))
        return v->get<std::int64_t>() == 1;
    // Reached by 2, 1.0 and "true", for example.
    WrongType(key, "true or false");
    return defaultValue;
}

std::string PublisherSdk::GetString(const std::string& key, const std::string& defaultValue) const {
    // A delivered empty string is returned as it is; only an absent or non-string value gives the
    // default.
    return FindString(key).value_or(defaultValue);
}

std::optional<std::string> PublisherSdk::FindString(const std::string& key) const {
    const nlohmann::json* v = Lookup(key);
    if (!v) return std::nullopt;
    if (!v->is_string()) {
        WrongType(key, "a string");
        return std::nullopt;
    }
    return v->get<std::string>();
}

int PublisherSdk::AddValuesLoadedListener(std::function<void()> listener) {
    // Ids start at 1 and are not reused after removal. A listener added after a delivery is not
    // told of it, so check IsReady as well.
    listeners_.emplace_back(++nextListener_, std::move(listener));
    return nextListener_;
}

void PublisherSdk::RemoveValuesLoadedListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

const char* PublisherSdk::ReportName(LevelReport kind) {
    switch (kind) {
        case LevelReport::Started:
            return "level_started";
        case LevelReport::Completed:
            return "level_completed";
        case LevelReport::Failed:
            return "level_failed";
    }
    // Reached only by a value outside the enumerators.
    return "level_report";
}

}  // namespace engine
