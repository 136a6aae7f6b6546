#pragma once
// Registration of the components of the level flow and its services, one function per area so each
// stays next to its classes. RegisterGameTypes calls all of them.

namespace game {

void RegisterFlowTypes();  // services of "Orv Extensions": ads, analytics, notifications, audio

}  // namespace game
