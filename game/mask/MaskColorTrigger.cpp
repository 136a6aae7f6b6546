#include "game/mask/MaskColorTrigger.h"

// MaskColorTrigger has no behaviour; this unit keeps the one-pair-per-class layout.
