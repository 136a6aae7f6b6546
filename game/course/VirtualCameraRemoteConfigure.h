#pragma once
// Lets the remote configuration override the virtual camera on the same object: its angles,
// the tracked-object offset, the field of view, the camera distance and the vertical screen
// position. Applied when the component first starts and again whenever the remote values
// arrive; with the custom camera switched off remotely the scene's settings stay.
//
// Each remote string holds three numbers separated by colons ("30:12.5:0"); a comma also
// serves as the decimal point, and blanks around the string and the numbers are ignored.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Arg.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/ScriptBase.h"

namespace engine {
class SceneObject;
class VirtualCamera;
}  // namespace engine

namespace game {

class VirtualCameraRemoteConfigure : public OrvGameBase::ScriptBase {
public:
    engine::Ref<engine::SceneObject> self;
    engine::Ref<engine::VirtualCamera> virtualCamera;

    // Longer strings are refused as malformed: no camera setting needs more.
    static constexpr size_t kMaxStringLength = 256;
    // The field of view a remote value may set, in degrees.
    static constexpr float kMinFieldOfView = 1.0f;
    static constexpr float kMaxFieldOfView = 179.0f;
    // As the follow camera's scene fields: offset within +-1000, distance 0 to 1000.
    static constexpr float kMaxTrackedOffset = 1000.0f;
    static constexpr float kMaxDistance = 1000.0f;

    struct Parsed {
        enum class Status { Ok, Absent, Malformed };
        Status status = Status::Absent;
        engine::Vec3 values{0.0f};
    };
    // Reads one camera string. Absent or blank: Absent. Not three parts, too long, or a part
    // that is an infinite or not-a-number value: Malformed. A part that is no number reads 0.
    static Parsed ParseValues(const std::optional<std::string>& text);
    // One part in the invariant number format: blanks around it, a leading or trailing sign,
    // parentheses for a negative value, a decimal point, an exponent and the general currency
    // sign are accepted. Empty when it is no number.
    static std::optional<double> ParseNumber(std::string_view part);

    void Set(const engine::Arg& o);

    void OnCreate() override;
    void OnEnabled() override;
    void OnStart() override;
};

}  // namespace game
