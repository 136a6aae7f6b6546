#pragma once
// Notifications: prepares the device's local notifications. When it first starts it registers
// the game's channel ("default_channel") and clears every pending notification of the game; it
// offers SetNotification to schedule one. Last wins: a new instance destroys the previous one.
#include <string>

#include "framework/ScriptBase.h"

namespace game {

class Notifications : public OrvGameBase::ScriptBase {
public:
    static Notifications* Instance;

    static constexpr const char* kChannelId = "default_channel";

    // Schedules a notification at the local time now + (hours x 60 + minutes) min + seconds s,
    // with the game's icons, on the game's channel.
    void SetNotification(const std::string& title, const std::string& body, int hours, int minutes,
                         int seconds);
    void CancelAllNotifications();
    bool IsReady() const { return isReady; }

    void OnStart() override;
    void OnDestroyed() override;

private:
    engine::TimedTask Prepare();
    bool isReady = false;
};

}  // namespace game
