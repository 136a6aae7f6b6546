#include "game/course/ThiefController.h"
