#pragma once
// Registration of the game's components outside the runner and the mask, one function per area
// so each stays next to its classes. RegisterGameTypes calls all of them.

namespace game {

void RegisterFlowTypes();      // services of "Orv Extensions": ads, analytics, notifications, audio
void RegisterCourseTypes();    // obstacles, gates, mask levels and merging
void RegisterFinishTypes();    // money, the mannequin finish, the tower finish
void RegisterPopUpTypes();     // value pop-ups, coin bursts, camera rigs, the tutorial hint
void RegisterUiTypes();        // head-up display and fly-to effects
void RegisterScreenTypes();    // success and fail screens
void RegisterLevelEndTypes();  // how a level scene reaches its end (the mannequin level's end)
void RegisterBarTypes();       // the timing-bar panel
void RegisterMotionTypesA();   // designer tweens, drag rotation, character choice and rig
void RegisterMotionTypesB();  // waypoints, ballistic follow, look-at and hand IK, animation helpers
void RegisterFeedbackTypes();  // particles, shake, flash and sounds on the run's events
void RegisterShopTypes();      // the shop, the next-unlock bar and the mask's looks

}  // namespace game
