#pragma once
// TapTimingSuccess: the rating scale offered with the tap-timing meter, best first. The meter
// assigns none; a game maps its decided value onto it.
namespace OrvGameBase {

enum class TapTimingSuccess : int {
    Perfect = 0,
    Great = 1,
    Cool = 2,
    Good = 3,
    NotBad = 4,
    Bad = 5,
    Painful = 6,
    Weak = 7,
};

}  // namespace OrvGameBase
