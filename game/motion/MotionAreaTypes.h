#pragma once
// Registration of the components of motion and characters, one function per area so each stays next
// to its classes. RegisterGameTypes calls all of them.

namespace game {

void RegisterMotionTypesA();  // designer tweens, drag rotation, character choice and rig
void RegisterMotionTypesB();  // waypoints, ballistic follow, look-at and hand IK, animation helpers

}  // namespace game
