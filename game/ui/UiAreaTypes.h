#pragma once
// Registration of the components of the interface, one function per area so each stays next to its
// classes. RegisterGameTypes calls all of them.

namespace game {

void RegisterUiTypes();      // head-up display and fly-to effects
void RegisterScreenTypes();  // success and fail screens
void RegisterBarTypes();     // the timing-bar panel

}  // namespace game
