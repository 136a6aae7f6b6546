#pragma once
// Registration of the components of the course, its finishes and its feedback, one function per
// area so each stays next to its classes. RegisterGameTypes calls all of them.

namespace game {

void RegisterCourseTypes();    // obstacles, gates, mask levels and merging
void RegisterFinishTypes();    // money, the mannequin finish, the tower finish
void RegisterPopUpTypes();     // value pop-ups, coin bursts, camera rigs, the tutorial hint
void RegisterLevelEndTypes();  // how a level scene reaches its end (the mannequin level's end)
void RegisterFeedbackTypes();  // particles, shake, flash and sounds on the run's events

}  // namespace game
