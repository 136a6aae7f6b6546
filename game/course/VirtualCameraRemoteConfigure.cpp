/*
 * Turns three remote strings into camera settings and writes them to the virtual camera and to the
 * object that carries it. OnCreate stores the two references that Set needs; OnStart and the
 * ConfigFetched event both lead into Set. Set begins with the values in force, lets ParseValues
 * and the range checks decide on each string, and writes everything back at the end. A string that
 * is absent, malformed or out of range therefore leaves its own group of settings as it was, and
 * the other groups still apply.
 */
#include "game/course/VirtualCameraRemoteConfigure.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TransformLimits.h"
#include "engine/render/VirtualCamera.h"
#include "game/flow/OrvRemoteConfig.h"

namespace game {

using OrvGameBase::EventName;

namespace {

// The general currency sign, which the invariant number format uses, in UTF-8.
constexpr std::string_view kCurrencySign = "\xC2\xA4";

// The range '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return. Bytes
// of multi-byte UTF-8 characters never match, whether char is signed or not.
bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The result is a view into the caller's characters, not a copy, so the text behind it must
// outlive it. Text of blanks alone gives an empty view.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Shortens `s` only on a match. substr cuts its count to what is there, so a text shorter than the
// prefix simply compares unequal.
bool StripPrefix(std::string_view& s, std::string_view prefix) {
    if (s.substr(0, prefix.size()) != prefix) return false;
    s.remove_prefix(prefix.size());
    return true;
}

bool StripSuffix(std::string_view& s, std::string_view suffix) {
    // The length test must come first: for a shorter text the subtraction would wrap round and
    // substr would throw.
    if (s.size() < suffix.size() || s.substr(s.size() - suffix.size()) != suffix) return false;
    s.remove_suffix(suffix.size());
    return true;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Setting bit 0x20 turns an ASCII capital into its small letter ('N' 0x4E becomes 'n'
        // 0x6E). This is exact only when one side consists of letters, as the words compared here
        // do.
        const char x = static_cast<char>(a[i] | 0x20), y = static_cast<char>(b[i] | 0x20);
        if (x != y) return false;
    }
    return true;
}

// The words and sign for infinite and not-a-number values in the invariant format.
bool IsNonFiniteWord(std::string_view s) {
    // The || stops after the first success, so one sign at most is dropped: "-nan" is recognised,
    // "+-nan" is not.
    StripPrefix(s, "-") || StripPrefix(s, "+");
    return EqualsIgnoringCase(s, "infinity") || EqualsIgnoringCase(s, "nan") || s == "\xE2\x88\x9E";
}

// Remote values get the ranges the same fields have in a scene (the rotation of a transform,
// the follow camera's offset, distance and screen position): one server value beyond them puts
// the camera, and the runner it frames, outside the finite numbers. A value outside is logged
// and the whole string is not applied.
bool WithinRange(const char* what, const char* component, float value, float min, float max) {
    // Both ends are allowed. A NaN fails both comparisons and so counts as outside.
    if (value >= min && value <= max) return true;
    char text[160];
    std::snprintf(text, sizeof text, "%s: %s %g lies outside %g to %g; the scene's values are kept",
                  what, component, static_cast<double>(value), static_cast<double>(min),
                  static_cast<double>(max));
    engine::Log::Error(text);
    return false;
}

bool Within(const char* what, const engine::Vec3& v, float min, float max) {
    // && stops at the first component outside, so one string logs one range error at most.
    return WithinRange(what, "x", v.x, min, max) && WithinRange(what, "y", v.y, min, max) &&
           WithinRange(what, "z", v.z, min, max);
}

}  // namespace

// Peels the text from the outside in: parentheses, currency sign, sign, currency sign again, then
// the bare number for from_chars. Each step trims again, so blanks may stand between the pieces.
std::optional<double> VirtualCameraRemoteConfigure::ParseNumber(std::string_view part) {
    std::string_view s = Trim(part);
    bool negative = false;
    if (s.size() >= 2 && s.front() == '(' && s.back() == ')') {
        negative = true;
        s = Trim(s.substr(1, s.size() - 2));
    }
    if (StripPrefix(s, kCurrencySign) || StripSuffix(s, kCurrencySign)) s = Trim(s);
    bool signSeen = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        // A minus inside parentheses cancels them: "(5)" is -5, but "(-5)" is 5.
        negative = negative != (s.front() == '-');
        signSeen = true;
        s = Trim(s.substr(1));
    }
    // A trailing sign counts only when no leading one was found: "5-" is -5, while "-5-" keeps its
    // last character and fails the test for a fully read number.
    if (!signSeen && !s.empty() && (s.back() == '-' || s.back() == '+')) {
        negative = negative != (s.back() == '-');
        s = Trim(s.substr(0, s.size() - 1));
    }
    if (StripPrefix(s, kCurrencySign) || StripSuffix(s, kCurrencySign)) s = Trim(s);
    if (s.empty()) return std::nullopt;
    // Only digits, one decimal point and an exponent; from_chars alone would also take words.
    bool digit = false;
    for (char c : s) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c != '.' && c != 'e' && c != 'E' && c != '+' && c != '-') {
            return std::nullopt;
        }
    }
    // from_chars accepts a minus of its own, so without this test "--5" would be read as -5 and
    // then negated to 5.
    if (!digit || s.front() == '+' || s.front() == '-') return std::nullopt;
    double value = 0.0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The whole text must be used up: "1.2.3" stops after "1.2" and is no number. On a range error
    // the end still lies behind the matched text, so this test can come first.
    if (end != s.data() + s.size()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // Out of range with a negative exponent is too small (0); otherwise too large.
        const size_t e = s.find_first_of("eE");
        const bool tiny = e != std::string_view::npos && e + 1 < s.size() && s[e + 1] == '-';
        // from_chars leaves `value` alone on a range error, so it is set here: "1e-999" gives 0,
        // "1e999" gives infinity, which ParseValues then refuses.
        value = tiny ? 0.0 : HUGE_VAL;
    } else if (ec != std::errc()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// The status moves from Absent to Malformed to Ok, so each early return already carries the right
// one, and `values` stays zero unless the status is Ok. "30:12,5:0" gives 30, 12.5 and 0.
VirtualCameraRemoteConfigure::Parsed VirtualCameraRemoteConfigure::ParseValues(
    const std::optional<std::string>& text) {
    Parsed out;
    // An absent value is stored as an empty string, so blank reads as absent too.
    if (!text || Trim(*text).empty()) return out;
    out.status = Parsed::Status::Malformed;
    if (text->size() > kMaxStringLength) return out;
    // The parts below are views into this copy, so it must stay alive and unchanged until they are
    // read.
    std::string s(Trim(*text));
    for (char& c : s)
        if (c == ',') c = '.';
    std::vector<std::string_view> parts;
    std::string_view rest(s);
    while (true) {
        const size_t colon = rest.find(':');
        // Without a further colon the count is npos and the part takes the whole rest. Empty parts
        // are kept, so "1::2" has three parts and its middle one reads 0.
        parts.push_back(rest.substr(0, colon));
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    if (parts.size() != 3) return out;
    float values[3] = {0.0f, 0.0f, 0.0f};
    for (size_t i = 0; i < 3; ++i) {
        const std::string_view part = Trim(parts[i]);
        // Asked before ParseNumber, which finds no number in such words and would let them read 0:
        // "nan:1:2" is refused as a whole, "abc:1:2" gives 0, 1, 2.
        if (IsNonFiniteWord(part)) return out;
        const std::optional<double> v = ParseNumber(part);
        if (!v) continue;  // no number: 0
        // A finite double can still be too large for a float, such as 1e39, and converting it
        // would be undefined.
        if (!std::isfinite(*v) || std::fabs(*v) > std::numeric_limits<float>::max()) return out;
        values[i] = static_cast<float>(*v);
    }
    out.status = Parsed::Status::Ok;
    out.values = engine::Vec3(values[0], values[1], values[2]);
    return out;
}

void VirtualCameraRemoteConfigure::OnCreate() {
    self = engine::Ref<engine::SceneObject>(Owner());
    virtualCamera = engine::Ref<engine::VirtualCamera>(GetComponent<engine::VirtualCamera>());
}

void VirtualCameraRemoteConfigure::OnEnabled() {
    AddEvent(EventName::ConfigFetched, ORV_LISTENER(&VirtualCameraRemoteConfigure::Set));
}

void VirtualCameraRemoteConfigure::OnStart() {
    // Applies the remote values held at this moment; later ones come through the event. Set
    // ignores its argument.
    Set(engine::Arg());
}

void VirtualCameraRemoteConfigure::Set(const engine::Arg&) {
    if (!OrvRemoteConfig::UseCustomVirtualCam) return;
    engine::SceneObject* own = self.Alive();
    engine::VirtualCamera* cam = virtualCamera.Alive();
    // Either reference may have died since OnCreate; then nothing is changed.
    if (!own || !cam) return;

    engine::Vec3 angles = own->Euler();
    engine::Vec3 offset = cam->trackedObjectOffset;
    float fieldOfView = cam->fieldOfView;
    float distance = cam->cameraDistance;
    float screenY = cam->screenY;

    using Status = Parsed::Status;
    const Parsed a = ParseValues(OrvRemoteConfig::VirtualCamAngles);
    if (a.status == Status::Ok &&
        Within("Virtual Cam Angles", a.values, -engine::kMaxDegrees, engine::kMaxDegrees))
        angles = a.values;
    if (a.status == Status::Malformed) engine::Log::Error("Virtual Cam Angles string error!");
    const Parsed o = ParseValues(OrvRemoteConfig::VirtualCamOffset);
    if (o.status == Status::Ok &&
        Within("Virtual Cam Offset", o.values, -kMaxTrackedOffset, kMaxTrackedOffset))
        offset = o.values;
    if (o.status == Status::Malformed) engine::Log::Error("Virtual Cam Offset string error!");
    const Parsed v = ParseValues(OrvRemoteConfig::VirtualCamOtherValues);
    if (v.status == Status::Ok &&
        WithinRange("Virtual Cam Other Values", "distance", v.values.y, 0.0f, kMaxDistance) &&
        WithinRange("Virtual Cam Other Values", "screen position", v.values.z, 0.0f, 1.0f)) {
        // A perspective view needs an angle strictly between 0 and 180 degrees; at 0 or 180
        // the projection divides by zero and nothing is drawn.
        fieldOfView = std::clamp(v.values.x, kMinFieldOfView, kMaxFieldOfView);
        distance = v.values.y;
        screenY = v.values.z;
    }
    if (v.status == Status::Malformed) engine::Log::Error("Virtual Cam Other Values string error!");

    own->SetEuler(angles);
    cam->trackedObjectOffset = offset;
    cam->fieldOfView = fieldOfView;
    cam->cameraDistance = distance;
    cam->screenY = screenY;
}

}  // namespace game
